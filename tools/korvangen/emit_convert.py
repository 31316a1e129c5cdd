"""The conversions between interface and topic form: convert/<Module>.hpp and .cpp.

pelmo_intern_writer::rmodel2vendor and pelmo_intern_reader::vendor2rmodel, one overload per
structure and enumeration and one per vector of the element types the model lists; a member
is copied unless the model marks it as converted through another overload. Structures and
vectors are written in place by korvan::convert::assign, in both directions: a send uses it on
its reused sample, a delivery on its reused values in interface form; rmodel2vendor and
vendor2rmodel return what assign writes into a new object.
"""

import code
import output
from model import Enum, is_by_value
from spelling import iface, topic

IN_PLACE = "korvan::convert"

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


def _assign_signatures(module):
    """Per direction, as the returning functions: structures, then vectors."""
    for _, _, source, target in DIRECTIONS:
        for d in module.structs:
            yield d, False, source, f"void assign(const {source(d)}& value, {target(d)}& into)"
        for d in module.vector_overloads:
            yield d, True, source, (f"void assign(const std::vector<{source(d)}>& value, "
                                    f"std::vector<{target(d)}>& into)")


def _converter(source):
    """The returning conversion from the `source` form to the other one."""
    namespace, function = next((n, f) for n, f, s, _ in DIRECTIONS if s is source)
    return f"::{namespace}::{function}"


def member_assignment(m, value, into, source=iface):
    """The statement that writes one member of `into` from `value`, which is in the `source`
    form (`into` in the other one), so that a list or string of `into` keeps its memory."""
    member = f"{into}.{m.name}()" if source is iface else f"{into}.{m.name}"
    if m.converted and not is_by_value(m.type):
        return f"::{IN_PLACE}::assign({value}, {member});"
    if m.converted:
        value = f"{_converter(source)}({value})"
    # a twin's setter takes a const reference and copy-assigns
    return f"{into}.{m.name}({value});" if source is iface else f"{member} = {value};"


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
    lines += code.namespace_open(IN_PLACE)
    lines += [signature + ";" for _, _, _, signature in _assign_signatures(module)]
    lines += code.namespace_close(IN_PLACE) + [""]
    return code.text(lines)


def emit_convert_source(module):
    lines = code.banner(module, "Conversions between interface and topic form")
    lines += code.includes(["cstdint"], [output.include(output.convert_header(module)),
                                         "korvan/support/ConvertEach.hpp"]) + [""]
    for namespace, function, source, target in DIRECTIONS:
        lines += code.namespace_open(namespace)
        for d, vector, signature in _signatures(module, function, source, target):
            lines += [signature, "{"] + _body(d, vector, target) + ["}", ""]
        lines += code.namespace_close(namespace) + [""]
    lines += code.namespace_open(IN_PLACE)
    for d, vector, source, signature in _assign_signatures(module):
        body = _assign_each_body(d, source) if vector else _assign_body(d, source)
        lines += [signature, "{"] + body + ["}", ""]
    lines += code.namespace_close(IN_PLACE) + [""]
    return code.text(lines)


def _assign_body(s, source):
    if not s.members:
        return ["    (void)value;", "    (void)into;"]
    accessor = "" if source is iface else "()"
    return ["    " + member_assignment(m, f"value.{m.name}{accessor}", "into", source) for m in s.members]


def _assign_each_body(d, source):
    target = topic if source is iface else iface
    element = f"to = {_converter(source)}(from);" if is_by_value(d) else "assign(from, to);"
    return [f"    each(value, into, [](const {source(d)}& from, {target(d)}& to) {{", f"        {element}", "    });"]


def _body(d, vector, target):
    if isinstance(d, Enum) and not vector:
        # the same 32 bits, whether or not they name an enumerator
        signed = "std::int32_t" if target is topic else "std::uint32_t"
        return [f"    return static_cast<{target(d)}>(static_cast<{signed}>(value));"]
    # a structure or vector has one body, the in-place one
    spelt = f"std::vector<{target(d)}>" if vector else target(d)
    return [f"    {spelt} out;", f"    ::{IN_PLACE}::assign(value, out);", "    return out;"]
