"""The tie between each topic twin and the C type idlc generated for it:
vendor/<Module>TypesTraits.hpp and .cpp for the value twins, vendor/<Module>Traits.hpp and
.cpp for the operation topic types.

Per structure a toC/fromC pair (member by member through korvan::csample) and the
dds::topic::TopicTraits specialisation the DDS layer looks for; per enumeration a toC/fromC
pair that writes a number without enumerator as the enumerator of value 0, because the DDS
core refuses to write such a number. Every bounded list and string is checked first, so that
one over its bound is refused with the topic type, member and bound named.
"""

import code
import output
from model import TOPIC_ROOT
from spelling import c_name, topic, type_name

SCRATCH = "dds::topic::SampleScratch"


def _namespace(module):
    return f"{TOPIC_ROOT}::{module.name}"


def _c_header(path):
    return output.include(path)[:-len(".idl")] + ".h"


def _struct_declarations(structs):
    lines = []
    for s in structs:
        lines += [f"void toC(const {s.name}& value, {c_name(s)}& sample, {SCRATCH}& scratch);",
                  f"void fromC(const {c_name(s)}& sample, {s.name}& value);"]
    return lines


def _topic_traits(structs):
    lines = [""] + code.namespace_open("dds::topic")
    for s in structs:
        twin = topic(s)
        home = twin.rsplit("::", 1)[0]
        lines += ["template <>", f"struct TopicTraits<{twin}> {{",
                  f"    using CType = {c_name(s)};"]
        if not s.nested:             # a nested type has none: it is never a topic of its own
            lines += [f"    static const dds_topic_descriptor_t* descriptor() {{ return &{c_name(s)}_desc; }}"]
        lines += [f'    static constexpr const char* typeName = "{type_name(s)}";',
                  f"    static void toC(const {twin}& value, CType& sample, SampleScratch& scratch)",
                  "    {",
                  f"        {home}::toC(value, sample, scratch);",
                  "    }",
                  f"    static void fromC(const CType& sample, {twin}& value)",
                  "    {",
                  f"        {home}::fromC(sample, value);",
                  "    }",
                  "};", ""]
    return lines + code.namespace_close("dds::topic")


def _struct_definitions(structs):
    lines = []
    for s in structs:
        scratch = " scratch" if s.members else ""
        lines += [f"void toC(const {s.name}& value, {c_name(s)}& sample, {SCRATCH}&{scratch})", "{"]
        for m in s.members:
            if m.length_check:
                lines += [f"    ::korvan::csample::{m.length_check}(value.{m.name}().size(), {m.length_bound}, "
                          f'"{type_name(s)}", "{m.name}");']
            lines += [f"    ::korvan::csample::put(value.{m.name}(), sample.{m.name}, scratch);"]
        if not s.members:
            lines += ["    (void)value;", "    (void)sample;"]
        lines += ["}", "", f"void fromC(const {c_name(s)}& sample, {s.name}& value)", "{"]
        lines += [f"    ::korvan::csample::get(sample.{m.name}, value.{m.name}());" for m in s.members]
        if not s.members:
            lines += ["    (void)sample;", "    value = {};"]
        lines += ["}", ""]
    return lines


def emit_traits_header(module):
    lines = code.banner(module, "C sample conversions and topic traits of the topic twins")
    lines += ["#pragma once", ""]
    local = [output.include(output.traits_header(m)) for m in module.uses]
    local += [output.include(output.twins_header(module)), _c_header(output.types_idl(module))]
    lines += code.includes([], local) + ["", "#include <pelmo/dds/topic/TopicTraits.hpp>", ""]
    lines += code.namespace_open(_namespace(module))
    for e in module.enums:
        lines += [f"namespace {e.name} {{", "",
                  f"void toC(Type value, {c_name(e)}& sample, {SCRATCH}& scratch);",
                  f"void fromC(const {c_name(e)}& sample, Type& value);", "",
                  f"}}  // namespace {e.name}", ""]
    lines += _struct_declarations(module.structs)
    lines += code.namespace_close(_namespace(module))
    lines += _topic_traits(module.structs)
    return code.text(lines)


def emit_traits_source(module):
    lines = code.banner(module, "C sample conversions of the topic twins")
    lines += code.includes(["cstdint"], [output.include(output.traits_header(module)),
                                         "korvan/support/CSample.hpp"])
    lines += [""] + code.namespace_open(_namespace(module))
    for e in module.enums:
        count = len(e.enumerators)
        lines += [f"namespace {e.name} {{", "",
                  f"void toC(Type value, {c_name(e)}& sample, {SCRATCH}&)", "{",
                  "    const auto number = static_cast<std::uint32_t>(value);",
                  f"    sample = static_cast<{c_name(e)}>(number < {count}u ? number : 0u);", "}", "",
                  f"void fromC(const {c_name(e)}& sample, Type& value)", "{",
                  "    value = static_cast<Type>(sample);", "}", "",
                  f"}}  // namespace {e.name}", ""]
    lines += _struct_definitions(module.structs)
    lines += code.namespace_close(_namespace(module))
    return code.text(lines)


def _type_supports(structs, keyword):
    """The TypeSupport tables of the operation topic types: declared extern in the header and
    instantiated once, in the source, so that no other unit compiles them again."""
    lines = [""] + code.namespace_open("dds::topic")
    lines += [f"{keyword}template struct TypeSupportOf<{topic(s)}>;" for s in structs]
    return lines + code.namespace_close("dds::topic")


def emit_topic_traits_header(module):
    lines = code.banner(module, "C sample conversions and topic traits of the operation topic types")
    lines += ["#pragma once", ""]
    local = [output.include(output.traits_header(module)), output.include(output.topic_header(module)),
             _c_header(output.module_idl(module))]
    lines += code.includes([], local) + ["", "#include <pelmo/dds/topic/TopicTraits.hpp>",
                                         "#include <pelmo/dds/topic/TypeSupport.hpp>"]
    for namespace, structs in module.topic_namespaces:
        lines += [""] + code.namespace_open(namespace) + _struct_declarations(structs)
        lines += code.namespace_close(namespace)
    lines += _topic_traits(module.topic_structs)
    lines += _type_supports(module.topic_structs, "extern ")
    return code.text(lines)


def emit_topic_traits_source(module):
    lines = code.banner(module, "C sample conversions of the operation topic types")
    lines += code.includes([], [output.include(output.topic_traits_header(module)), "korvan/support/CSample.hpp"])
    for namespace, structs in module.topic_namespaces:
        lines += [""] + code.namespace_open(namespace) + _struct_definitions(structs)
        lines += code.namespace_close(namespace)
    lines += _type_supports(module.topic_structs, "")
    return code.text(lines)
