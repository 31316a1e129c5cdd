"""The interface value types of a module: type/<Module>.hpp and type/<Module>.cpp.

The header declares the version constant, the enumerations with their printers, the aliases
and the structures with their printers (inline, so that every unit can print them); the
source defines the constructors and comparisons, which are exported.
"""

import code
import output
from model import Alias, Enum, OpenEnum, Struct, Vector
from spelling import iface, parameter


def emit_type_header(module):
    lines = code.banner(module, "Interface value types")
    lines += ["#pragma once", ""]
    used = [output.include(output.type_header(m)) for m in module.uses]
    lines += code.includes(["cstdint", "iterator", "ostream", "string", "vector"],
                           used + ["korvan/support/TextForm.hpp", "pelmo/utils/containerOutput.hpp"])
    lines += [""] + code.namespace_open(module.name)
    lines += ["// The interface version of these types; every unit that includes this header holds a copy.",
              f'const std::string Version = "{module.version}";', ""]
    for d in module.declarations:
        if isinstance(d, Enum):
            lines += _enum(d)
        elif isinstance(d, OpenEnum):
            lines += open_enum(d, iface(d.target))
        elif isinstance(d, Alias):
            lines += [f"using {d.name} = {iface(d.target)};"]
        elif isinstance(d, Struct):
            lines += [""] + _struct(d) + [""] + _struct_printer(d) + [""]
    records = [op.record for op in module.service + module.client]
    if records:
        lines += ["", "// One record per operation, holding its parameters; for programs, nothing here uses them."]
    for r in records:
        lines += [""] + _struct(r)
    lines += code.namespace_close(module.name)
    return code.text(lines)


def _enum(e):
    enumerators = [f"    {x.name} = {x.value}," for x in e.enumerators]
    names = ", ".join(f'"{x.name}"' for x in e.enumerators)
    return ([f"namespace {e.name} {{", "", "enum Type : unsigned int {"] + enumerators + ["};", "",
            "inline std::ostream& operator<<(std::ostream& os, const Type& value)",
            "{",
            f"    static constexpr const char* names[] = {{{names}}};",
            "    return ::korvan::text::printEnumerator(os, names, std::size(names), value, true);",
            "}", "",
            f"}}  // namespace {e.name}", ""])


def open_enum(e, spelt):
    """An open enumeration on either side: a number type with named constants, no printer of
    its own, so that it prints as the number."""
    constants = [f"constexpr Type {x.name} = {x.value};" for x in e.enumerators]
    return [f"namespace {e.name} {{", "", f"using Type = {spelt};"] + constants + [
            "", f"}}  // namespace {e.name}", ""]


def _struct(s):
    lines = [f"struct {s.name} {{", f"    {s.name}();"]
    if s.members:
        params = [parameter(iface(m.type), m.type, "p_" + m.name) for m in s.members]
        lines += code.call(s.name, params, ";", indent="    ")
    lines += [f"    bool operator==(const {s.name}& rhs) const;",
              f"    bool operator!=(const {s.name}& rhs) const;"]
    if s.members:
        lines.append("")
    lines += [f"    {iface(m.type)} {m.name};" for m in s.members]
    return lines + ["};"]


def _struct_printer(s):
    return printer_body(f"inline std::ostream& operator<<(std::ostream& os, const {s.name}& value)",
                        s, lambda m: f"value.{m.name}")


def printer_body(signature, s, access):
    """The one text form of a structure, shared by the interface and the topic printers."""
    lines = [signature, "{"]
    if not s.members:
        return lines + ['    return os << "[]";', "}"]
    if any(isinstance(m.type.resolved(), Vector) and not m.secret for m in s.members):
        lines.append("    using ::pelmo::utils::container::operator<<;")
    for i, m in enumerate(s.members):
        label = f"[{m.name}: " if i == 0 else f", {m.name}: "
        if m.secret:
            lines.append(f'    ::korvan::text::printByteCount(os << "{label}", {access(m)}.size());')
        else:
            lines.append(f'    os << "{label}" << {access(m)};')
    return lines + ["    return os << ']';", "}"]


def emit_type_source(module):
    lines = code.banner(module, "Interface value types")
    lines += code.includes([], [output.include(output.type_header(module))])
    lines += [""] + code.namespace_open(module.name)
    for s in module.structs + [op.record for op in module.service + module.client]:
        lines += _struct_definitions(s) + [""]
    lines += code.namespace_close(module.name)
    return code.text(lines)


def _initialisers(pairs):
    """A member initialiser list, one member per line."""
    return [f"    {':' if i == 0 else ','} {member}({value})" for i, (member, value) in enumerate(pairs)]


def _struct_definitions(s):
    n = s.name
    if not s.members:
        return [f"{n}::{n}() = default;", "",
                f"bool {n}::operator==(const {n}&) const", "{", "    return true;", "}", "",
                f"bool {n}::operator!=(const {n}&) const", "{", "    return false;", "}"]
    lines = [f"{n}::{n}()"] + _initialisers((m.name, "") for m in s.members) + ["{", "}", ""]
    params = [parameter(iface(m.type), m.type, "p_" + m.name) for m in s.members]
    lines += code.call(f"{n}::{n}", params)
    lines += _initialisers((m.name, "p_" + m.name) for m in s.members) + ["{", "}", ""]
    comparison = " &&\n           ".join(f"{m.name} == rhs.{m.name}" for m in s.members)
    lines += [f"bool {n}::operator==(const {n}& rhs) const", "{", f"    return {comparison};", "}", "",
              f"bool {n}::operator!=(const {n}& rhs) const", "{", "    return !(*this == rhs);", "}"]
    return lines
