"""The conversions between interface and topic form: convert/<Module>.hpp and .cpp.

pelmo_intern_writer::rmodel2vendor and pelmo_intern_reader::vendor2rmodel, one overload per
structure and enumeration and one per vector of the element types the model lists; a member
is copied unless the model marks it as converted through another overload.
"""

import code
import output
from model import Enum
from spelling import iface, topic

DIRECTIONS = (
    # namespace, function, from, to
    ("pelmo_intern_writer", "rmodel2vendor", iface, topic),
    ("pelmo_intern_reader", "vendor2rmodel", topic, iface),
)


def _signatures(module, function, source, target):
    """Enumerations, then structures, then vectors: the order the header declares them in."""
    for d in module.enums + module.structs:
        yield d, False, f"{target(d)} {function}(const {source(d)}& value)"
    for d in module.vector_overloads:
        yield d, True, f"std::vector<{target(d)}> {function}(const std::vector<{source(d)}>& value)"


def emit_convert_header(module):
    lines = code.banner(module, "Conversions between interface and topic form")
    lines += ["#pragma once", ""]
    local = [output.include(output.convert_header(m)) for m in module.uses]
    local += [output.include(output.type_header(module)), output.include(output.twins_header(module))]
    lines += code.includes(["vector"], local) + [""]
    for namespace, function, source, target in DIRECTIONS:
        lines += code.namespace_open(namespace)
        lines += [signature + ";" for _, _, signature in _signatures(module, function, source, target)]
        lines += code.namespace_close(namespace) + [""]
    return code.text(lines)


def emit_convert_source(module):
    lines = code.banner(module, "Conversions between interface and topic form")
    lines += code.includes(["cstdint"], [output.include(output.convert_header(module)),
                                         "korvan/support/ConvertEach.hpp"]) + [""]
    for namespace, function, source, target in DIRECTIONS:
        lines += code.namespace_open(namespace)
        for d, vector, signature in _signatures(module, function, source, target):
            lines += [signature, "{"] + _body(d, vector, function, source, target) + ["}", ""]
        lines += code.namespace_close(namespace) + [""]
    return code.text(lines)


def _body(d, vector, function, source, target):
    if vector:
        return [f"    return ::korvan::convert::each(value, [](const {source(d)}& element) {{",
                f"        return {function}(element);", "    });"]
    if isinstance(d, Enum):
        # the same 32 bits, whether or not they name an enumerator
        signed = "std::int32_t" if target is topic else "std::uint32_t"
        return [f"    return static_cast<{target(d)}>(static_cast<{signed}>(value));"]
    accessor = "" if source is iface else "()"
    arguments = [(f"{function}(value.{m.name}{accessor})" if m.converted else f"value.{m.name}{accessor}")
                 for m in d.members]
    if not arguments:
        return ["    (void)value;", f"    return {target(d)}();"]
    return code.call(f"return {target(d)}", arguments, ";", indent="    ")
