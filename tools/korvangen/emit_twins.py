"""The topic twins of a module's value types: vendor/<Module>Types.hpp and .cpp, and the
topic namespace header vendor/<Module>.hpp with its version constant.

The twins are C++ classes with private members carrying a trailing underscore, inline
accessors, a value constructor and comparison; their printers write the same text form as
the interface printers, except that an enumeration number without enumerator writes nothing.
"""

import code
import output
from emit_types import open_enum, printer_body
from model import TOPIC_ROOT, Alias, Enum, OpenEnum, Struct, is_by_value
from spelling import topic


def _namespace(module):
    return f"{TOPIC_ROOT}::{module.name}"


def emit_twins_header(module):
    lines = code.banner(module, "Topic twins of the value types")
    lines += ["#pragma once", ""]
    used = [output.include(output.twins_header(m)) for m in module.uses]
    lines += code.includes(["cstdint", "ostream", "string", "utility", "vector"], used)
    lines += [""] + code.namespace_open(_namespace(module))
    for d in module.declarations:
        if isinstance(d, Enum):
            lines += _enum(d)
        elif isinstance(d, OpenEnum):
            lines += open_enum(d, topic(d.target))
        elif isinstance(d, Alias):
            lines += [f"using {d.name} = {topic(d.target)};"]
        elif isinstance(d, Struct):
            lines += [""] + _class(d) + ["",
                      f"std::ostream& operator<<(std::ostream& os, const {d.name}& value);", ""]
    lines += code.namespace_close(_namespace(module))
    return code.text(lines)


def _enum(e):
    enumerators = [f"    {x.name} = {x.value}," for x in e.enumerators]
    return ([f"namespace {e.name} {{", "", "enum class Type : std::int32_t {"] + enumerators + ["};", "",
             "std::ostream& operator<<(std::ostream& os, const Type& value);", "",
             f"}}  // namespace {e.name}", ""])


def _accessors(m):
    t = topic(m.type)
    if is_by_value(m.type):
        return [f"    {t} {m.name}() const {{ return {m.name}_; }}",
                f"    {t}& {m.name}() {{ return {m.name}_; }}",
                f"    void {m.name}({t} value) {{ {m.name}_ = value; }}"]
    return [f"    const {t}& {m.name}() const {{ return {m.name}_; }}",
            f"    {t}& {m.name}() {{ return {m.name}_; }}",
            f"    void {m.name}(const {t}& value) {{ {m.name}_ = value; }}",
            f"    void {m.name}({t}&& value) {{ {m.name}_ = std::move(value); }}"]


def _constructor_parameters(s):
    """By value, every one: a conversion builds a twin from temporaries, which are moved in."""
    return [f"{topic(m.type)} p_{m.name}" for m in s.members]


def _constructor_argument(m):
    return f"p_{m.name}" if is_by_value(m.type) else f"std::move(p_{m.name})"


def _class(s):
    lines = [f"class {s.name} {{", "public:", f"    {s.name}() = default;"]
    if s.members:
        lines += code.call(f"explicit {s.name}", _constructor_parameters(s), ";", indent="    ")
    lines.append("")
    for m in s.members:
        lines += _accessors(m) + [""]
    lines += [f"    bool operator==(const {s.name}& other) const;",
              f"    bool operator!=(const {s.name}& other) const;"]
    if s.members:
        lines += ["", "private:"] + [f"    {topic(m.type)} {m.name}_{{}};" for m in s.members]
    return lines + ["};"]


def emit_twins_source(module):
    lines = code.banner(module, "Topic twins of the value types")
    lines += code.includes(["cstdint", "iterator"],
                           [output.include(output.twins_header(module)), "korvan/support/TextForm.hpp",
                            "pelmo/utils/containerOutput.hpp"])
    lines += [""] + code.namespace_open(_namespace(module))
    for e in module.enums:
        names = ", ".join(f'"{x.name}"' for x in e.enumerators)
        lines += [f"namespace {e.name} {{", "",
                  "std::ostream& operator<<(std::ostream& os, const Type& value)", "{",
                  f"    static constexpr const char* names[] = {{{names}}};",
                  "    return ::korvan::text::printEnumerator(os, names, std::size(names),",
                  "                                           static_cast<std::uint32_t>(value), false);",
                  "}", "", f"}}  // namespace {e.name}", ""]
    for s in module.structs:
        lines += _definitions(s) + [""]
        lines += printer_body(f"std::ostream& operator<<(std::ostream& os, const {s.name}& value)",
                              s, lambda m: f"value.{m.name}()") + [""]
    lines += code.namespace_close(_namespace(module))
    return code.text(lines)


def _definitions(s):
    n = s.name
    if not s.members:
        return [f"bool {n}::operator==(const {n}&) const", "{", "    return true;", "}", "",
                f"bool {n}::operator!=(const {n}&) const", "{", "    return false;", "}"]
    lines = code.call(f"{n}::{n}", _constructor_parameters(s))
    lines += [f"    {':' if i == 0 else ','} {m.name}_({_constructor_argument(m)})" for i, m in enumerate(s.members)]
    lines += ["{", "}", ""]
    comparison = " &&\n           ".join(f"{m.name}_ == other.{m.name}_" for m in s.members)
    lines += [f"bool {n}::operator==(const {n}& other) const", "{", f"    return {comparison};", "}", "",
              f"bool {n}::operator!=(const {n}& other) const", "{", "    return !(*this == other);", "}"]
    return lines


def emit_topic_header(module):
    lines = code.banner(module, "Topic namespace and operation topic types")
    lines += ["#pragma once", ""]
    lines += code.includes(["ostream", "string", "utility"], [output.include(output.twins_header(module))])
    lines += [""] + code.namespace_open(_namespace(module))
    lines += ["// The topic version of this module; every unit that includes this header holds a copy.",
              f'const std::string Version = "{module.topic_version}";']
    lines += code.namespace_close(_namespace(module))
    for namespace, structs in module.topic_namespaces:
        lines += [""] + code.namespace_open(namespace)
        for s in structs:
            lines += _class(s) + ["", f"std::ostream& operator<<(std::ostream& os, const {s.name}& value);", ""]
        lines += code.namespace_close(namespace)
    return code.text(lines)


def emit_topic_source(module):
    lines = code.banner(module, "Operation topic types")
    lines += code.includes([], [output.include(output.topic_header(module)), "pelmo/utils/containerOutput.hpp"])
    for namespace, structs in module.topic_namespaces:
        lines += [""] + code.namespace_open(namespace)
        for s in structs:
            lines += _definitions(s) + [""]
            lines += printer_body(f"std::ostream& operator<<(std::ostream& os, const {s.name}& value)",
                                  s, lambda m: f"value.{m.name}()") + [""]
        lines += code.namespace_close(namespace)
    return code.text(lines)
