"""The module's interfaces with their default bodies: msg/<Module>.hpp and msg/<Module>.cpp.

IService holds what a provider receives, IClient what a user receives; an interface of a
module with bases derives from the bases' interfaces of the same side and so keeps their
default bodies. Every default body traces its arguments, name "==" value one after the
other, and warns that it was called.
"""

import code
import output
from spelling import iface, parameter

SIDES = ("IService", "IClient")
SIDE_COMMENT = {
    "IService": "What a provider of the function receives; the client side's sender implements it by sending.",
    "IClient": "What a user of the function receives; the service side's sender implements it by sending.",
}


def signature_parameters(op):
    return [parameter(iface(p.type), p.type, p.name) for p in op.parameters]


def emit_msg_header(module):
    lines = code.banner(module, "Interfaces")
    lines += ["#pragma once", ""]
    local = [output.include(output.msg_header(b)) for b in module.bases]
    local += [output.include(output.type_header(module))]
    lines += code.includes(["memory"], local)
    lines += [""] + code.namespace_open(module.name)
    for side in SIDES:
        bases = ", ".join(f"public ::{b.name}::{side}" for b in module.bases)
        lines += [f"// {SIDE_COMMENT[side]}",
                  f"class {side}{' : ' + bases if bases else ''} {{", "public:",
                  f"    ~{side}() override = default;" if module.bases else f"    virtual ~{side}() = default;"]
        for op in module.own_operations(side):
            lines += code.call(f"virtual void {op.name}", signature_parameters(op), ";", indent="    ")
        lines += ["};", "", f"using {side}Ptr = std::shared_ptr<{side}>;", ""]
    lines += code.namespace_close(module.name)
    return code.text(lines)


def emit_msg_source(module):
    lines = code.banner(module, "Default bodies of the interfaces")
    lines += code.includes([], [output.include(output.msg_header(module)), "pelmo/utils/Logger.hpp"])
    lines += [""] + code.namespace_open(module.name)
    for side in SIDES:
        for op in module.own_operations(side):
            traced = "".join(f' << "{p.name}" << "==" << {p.name}' for p in op.parameters)
            lines += code.call(f"void {side}::{op.name}", signature_parameters(op))
            lines += ["{", f"    PELMO_TRACE(){traced};",
                      f'    ::pelmo::utils::log::warn() << "default implementation called: {op.qualified_name}."',
                      '                                " Forgot to override this method?";',
                      "}", ""]
    lines += code.namespace_close(module.name)
    return code.text(lines)
