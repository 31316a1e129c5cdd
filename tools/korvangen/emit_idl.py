"""The IDL of a module for idlc: vendor/<Module>Types.idl (enumerations, aliases, value
twins) and vendor/<Module>.idl (the version constant, later the operation topic types).

Every structure is mutable with member ids hashed from the member names; names are kept
exactly as defined, which is why idlc runs case-sensitive. The value twins are nested, so
idlc gives them no topic descriptor; the nestedness and an enumeration's extensibility are
part of the type identifiers that peers compare before they match.
"""

import os

import code
import output
from model import TOPIC_ROOT, Alias, Enum, OpenEnum, Struct
from spelling import idl


def _open(module):
    return [f"module {TOPIC_ROOT} {{", f"module {module.name} {{", ""]


def _close(module):
    return ["", f"}};  // module {module.name}", f"}};  // module {TOPIC_ROOT}"]


def _guard(module, what):
    """An include guard: a type file reached through two included modules is read once."""
    name = f"KORVAN_{module.short_name.upper()}_{what}_IDL"
    return [f"#ifndef {name}", f"#define {name}", ""]


def _annotations(struct):
    return "@mutable @autoid(HASH)" + (" @nested" if struct.nested else "")


def emit_types_idl(module):
    lines = code.banner(module, "Value twins") + _guard(module, "TYPES")
    for m in module.uses:
        lines.append(f'#include "{os.path.basename(output.types_idl(m))}"')
    if module.declarations:          # idlc refuses an empty module
        lines += ([""] if module.uses else []) + _open(module)
        for d in module.declarations:
            if isinstance(d, Enum):
                names = ", ".join(x.name for x in d.enumerators)
                annotations = "@appendable @bit_bound(32) " if d.appendable else ""
                lines += [f"module {d.name} {{", f"{annotations}enum Type {{ {names} }};", "};", ""]
            elif isinstance(d, OpenEnum):
                target = idl(d.target)
                lines += [f"module {d.name} {{", f"typedef {target} Type;"]
                lines += [f"const {target} {x.name} = {x.value};" for x in d.enumerators]
                lines += ["};", ""]
            elif isinstance(d, Alias):
                lines += [f"typedef {idl(d.target)} {d.name};"]
            elif isinstance(d, Struct):
                lines += ["", _annotations(d), f"struct {d.name} {{"]
                lines += [f"    {idl(m.type)} {m.name};" for m in d.members]
                lines += ["};", ""]
        lines += _close(module)
    return code.text(lines + ["", "#endif"])


def emit_module_idl(module):
    lines = code.banner(module, "Topic namespace") + _guard(module, "TOPICS")
    lines += [f'#include "{os.path.basename(output.types_idl(module))}"', ""]
    lines += _open(module)
    lines += [f'const string Version = "{module.topic_version}";']
    for side in ("IService", "IClient"):
        operations = module.own_operations(side)
        if not operations:           # idlc refuses an empty module
            continue
        lines += ["", f"module {side} {{"]
        for op in operations:
            lines += ["", _annotations(op.topic_struct), f"struct {op.name} {{"]
            lines += [f"    {'@key ' if m.name in op.key_members else ''}{idl(m.type)} {m.name};"
                      for m in op.topic_struct.members]
            lines += ["};"]
        lines += ["", f"}};  // module {side}"]
    lines += _close(module)
    return code.text(lines + ["", "#endif"])
