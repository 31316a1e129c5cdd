#!/usr/bin/env python3
"""korvangen: generates the interface library code of one module from its definition.

    korvangen.py --definitions DIR... --module M_Common --output DIR     writes the files
    korvangen.py --definitions DIR... --module M_Common --list           names them, one a line
    korvangen.py --definitions DIR... --module M_Common --describe       prints the derived operations
    korvangen.py --definitions DIR... --module M_Common --counts         prints the sizes build cost follows
    korvangen.py --definitions DIR... --module M_A --module M_B... --operation-table UNIT --output DIR
                                        writes the test unit with the table of every operation of each

Parse (definition.py), model with every rule derived and checked (model.py), then one
emitter per file kind. A definition error names the file, line, module and item, and the
exit status is 1, which fails the build.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import output                                  # noqa: E402
from definition import DefinitionError         # noqa: E402
from emit_convert import emit_convert_header, emit_convert_source   # noqa: E402
from emit_idl import emit_module_idl, emit_types_idl                # noqa: E402
from emit_api import emit_api_header, emit_api_source              # noqa: E402
from emit_impl import emit_impl_header, emit_impl_source           # noqa: E402
from emit_msg import emit_msg_header, emit_msg_source              # noqa: E402
from emit_operation_table import emit_operation_table               # noqa: E402
from emit_traits import (emit_topic_traits_header, emit_topic_traits_source,  # noqa: E402
                         emit_traits_header, emit_traits_source)
from emit_twins import (emit_topic_header, emit_topic_source, emit_twins_header,  # noqa: E402
                        emit_twins_source)
from emit_types import emit_type_header, emit_type_source           # noqa: E402
from model import ModelBuilder                 # noqa: E402


def files_of(module):
    """Every file kind this module has, with its emitter."""
    files = [
        (output.type_header, emit_type_header),
        (output.type_source, emit_type_source),
        (output.convert_header, emit_convert_header),
        (output.convert_source, emit_convert_source),
        (output.types_idl, emit_types_idl),
        (output.module_idl, emit_module_idl),
        (output.twins_header, emit_twins_header),
        (output.twins_source, emit_twins_source),
        (output.topic_header, emit_topic_header),
        (output.traits_header, emit_traits_header),
        (output.traits_source, emit_traits_source),
    ]
    if module.service or module.client:
        files += [
            (output.topic_source, emit_topic_source),
            (output.topic_traits_header, emit_topic_traits_header),
            (output.topic_traits_source, emit_topic_traits_source),
        ]
    if module.has_interfaces:
        files += [
            (output.msg_header, emit_msg_header),
            (output.msg_source, emit_msg_source),
            (output.impl_header, emit_impl_header),
            (output.impl_source, emit_impl_source),
            (output.api_header, emit_api_header),
            (output.api_source, emit_api_source),
        ]
    return [(path(module), emit) for path, emit in files]


def describe(module):
    """The derived rules of every operation and the vector conversions, for checking a definition
    against its tables."""
    lines = []
    for op in module.service + module.client:
        keys = ", ".join(op.key_members) or "none"
        durability = "transient-local" if op.transient_local else "volatile"
        lines.append(f"{op.topic_name}: kind {op.kind}, keys {keys}, {durability}"
                     f"{', removable' if op.removable else ''}")
    for side in ("IService", "IClient"):
        lines.append(f"getMethodsAll{side}: {', '.join(module.methods_all(side))}")
    lists = [d.name for d in module.vector_overloads]
    lines.append(f"vector conversions: {', '.join(lists) or 'none'}")
    return "\n".join(lines) + "\n"


def counts(module):
    """What the cost of compiling a module grows with, one "name value" pair a word: its own
    operations, the inherited ones its senders and observers handle as well, the members of
    its value types plus the parameters of its own operations, and its conversion overloads."""
    own = len(module.service) + len(module.client)
    handled = sum(len(module.all_operations(side)) for side in ("IService", "IClient"))
    members = sum(len(s.members) for s in module.structs)
    members += sum(len(op.parameters) for op in module.service + module.client)
    overloads = len(module.enums) + len(module.structs) + len(module.vector_overloads)
    return (f"module {module.name} operations {own} inherited {handled - own} members {members} "
            f"conversions {overloads}\n")


def write_if_changed(path, content):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--definitions", required=True, action="append",
                        help="folder of <Module>.def files; repeat to search several")
    parser.add_argument("--module", required=True, action="append",
                        help="module to generate, e.g. M_Common; repeat for an operation table of several")
    parser.add_argument("--output", help="root of the generated tree (holds intern/ and extern/)")
    parser.add_argument("--list", action="store_true", help="print the generated paths and stop")
    parser.add_argument("--describe", action="store_true",
                        help="print what the rules derive for each operation and stop")
    parser.add_argument("--counts", action="store_true",
                        help="print the operation, member and conversion counts and stop")
    parser.add_argument("--operation-table", metavar="UNIT",
                        help="write UNIT (below --output), the table of every operation of the modules for the "
                             "end-to-end test of every module, instead of the library's files")
    args = parser.parse_args(argv)
    if len(args.module) > 1 and not args.operation_table:
        parser.error("--module is given once unless --operation-table is")
    try:
        builder = ModelBuilder(args.definitions)
        modules = [builder.module(name) for name in args.module]
    except DefinitionError as error:
        print(f"korvangen: error: {error}", file=sys.stderr)
        return 1
    if args.operation_table:
        if not args.output:
            parser.error("--operation-table needs --output")
        write_if_changed(os.path.join(args.output, args.operation_table), emit_operation_table(modules))
        return 0
    module = modules[0]
    if args.describe:
        print(describe(module), end="")
        return 0
    if args.counts:
        print(counts(module), end="")
        return 0
    if args.list:
        for path, _ in files_of(module):
            print(path.replace(os.sep, "/"))
        return 0
    if not args.output:
        parser.error("--output is required unless --list is given")
    for path, emit in files_of(module):
        write_if_changed(os.path.join(args.output, path), emit(module))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
