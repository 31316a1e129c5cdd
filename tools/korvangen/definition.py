"""Reading a module definition file into plain records, one per line of the file.

Nothing is derived here: the records keep the names and type texts exactly as written, with
the line they came from, so that the model can report its findings against the file.
"""

import re
from dataclasses import dataclass, field
from typing import List, Optional


class DefinitionError(Exception):
    """A definition that cannot be used; the text names the file, line, module and item."""


@dataclass
class Where:
    path: str
    line: int

    def __str__(self):
        return f"{self.path}:{self.line}"


@dataclass
class EnumeratorDef:
    name: str
    value: int
    where: Where


@dataclass
class EnumDef:
    name: str
    where: Where
    enumerators: List[EnumeratorDef] = field(default_factory=list)
    open: bool = False       # "enum <Name> open": a plain 32-bit number with named constants
    listed: bool = False     # "enum <Name> listed": converts as a list too, though no alias declares one
    appendable: bool = False  # "enum <Name> appendable": appendable on the wire, with a bit bound of 32


@dataclass
class AliasDef:
    name: str
    target: str              # the type text as written: "double", "vector X", "string 255"
    where: Where


@dataclass
class MemberDef:
    name: str
    type_text: str
    default: Optional[str]
    secret: bool
    where: Where


@dataclass
class StructDef:
    name: str
    where: Where
    members: List[MemberDef] = field(default_factory=list)
    listed: bool = False     # "struct <Name> listed": converts as a list too, though no alias declares one


@dataclass
class ParameterDef:
    name: str
    type_text: str
    where: Where


@dataclass
class OperationDef:
    name: str
    side: str                # "service" or "client"
    parameters: List[ParameterDef]
    where: Where


@dataclass
class ModuleDef:
    path: str
    name: str = ""
    version: str = ""
    topic_version: str = ""
    bases: List[str] = field(default_factory=list)
    lists_every_struct: bool = False   # "lists every struct": each structure converts as a list too
    # declarations in file order: EnumDef, AliasDef and StructDef records
    declarations: list = field(default_factory=list)
    operations: List[OperationDef] = field(default_factory=list)


_NAME = r"[A-Za-z_][A-Za-z0-9_]*"
_OPERATION = re.compile(rf"^({_NAME})\s*\((.*)\)$")
_PARAMETER = re.compile(rf"^({_NAME})\s*:\s*(\S.*)$")


def read_definition(path):
    with open(path, encoding="utf-8") as f:
        return parse_definition(f.read(), path)


def parse_definition(text, path="<definition>"):
    module = ModuleDef(path=path)
    block = None          # the EnumDef or StructDef whose lines follow, or "service"/"client"

    def fail(where, message):
        raise DefinitionError(f"{where}: {module.name or '?'}: {message}")

    for number, raw in enumerate(text.splitlines(), start=1):
        where = Where(path, number)
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        indented = line[0] in " \t"
        words = line.split()

        if not indented:
            block = None
            keyword, rest = words[0], words[1:]
            if keyword == "module" and len(rest) == 1:
                module.name = rest[0]
            elif keyword == "version" and len(rest) == 1:
                module.version = rest[0]
            elif keyword == "topic-version" and len(rest) == 1:
                module.topic_version = rest[0]
            elif keyword == "base" and len(rest) == 1:
                module.bases.append(rest[0])
            elif keyword == "lists" and rest == ["every", "struct"]:
                module.lists_every_struct = True
            elif keyword == "enum" and (len(rest) == 1 or (len(rest) == 2 and rest[1] in ("open", "listed", "appendable"))):
                block = EnumDef(rest[0], where, open=rest[1:] == ["open"], listed=rest[1:] == ["listed"],
                                appendable=rest[1:] == ["appendable"])
                module.declarations.append(block)
            elif keyword == "struct" and (len(rest) == 1 or rest[1:] == ["listed"]):
                block = StructDef(rest[0], where, listed=rest[1:] == ["listed"])
                module.declarations.append(block)
            elif keyword == "alias" and len(rest) >= 2:
                module.declarations.append(AliasDef(rest[0], " ".join(rest[1:]), where))
            elif keyword in ("service", "client") and not rest:
                block = keyword
            else:
                fail(where, f"cannot read the line '{line.strip()}'")
            if not module.name and keyword != "module":
                fail(where, "the file must begin with 'module <Name>'")
            continue

        if isinstance(block, EnumDef):
            if len(words) != 2 or not re.fullmatch(r"-?[0-9]+", words[1]):
                fail(where, f"enumeration '{block.name}': expected '<Enumerator> <value>', got '{line.strip()}'")
            block.enumerators.append(EnumeratorDef(words[0], int(words[1]), where))
        elif isinstance(block, StructDef):
            block.members.append(_parse_member(words, where, block, fail))
        elif block in ("service", "client"):
            module.operations.append(_parse_operation(line.strip(), block, where, fail))
        else:
            fail(where, f"indented line outside an enum, struct, service or client block: '{line.strip()}'")

    if not module.name:
        raise DefinitionError(f"{path}: no 'module <Name>' line")
    return module


def _parse_member(words, where, struct, fail):
    secret = False
    if words and words[-1] == "secret":
        secret = True
        words = words[:-1]
    default = None
    if "=" in words:
        at = words.index("=")
        if at != len(words) - 2:
            fail(where, f"struct '{struct.name}': expected '<Member> <type> = <default>'")
        default = words[-1]
        words = words[:at]
    if len(words) != 2:
        fail(where, f"struct '{struct.name}': expected '<Member> <type> [= <default>] [secret]', got '{' '.join(words)}'")
    return MemberDef(words[0], words[1], default, secret, where)


def _parse_operation(text, side, where, fail):
    match = _OPERATION.match(text)
    if not match:
        fail(where, f"{side}: expected '<Operation>(<Parameter>: <type>, ...)', got '{text}'")
    parameters = []
    inner = match.group(2).strip()
    if inner:
        for piece in inner.split(","):
            parameter = _PARAMETER.match(piece.strip())
            if not parameter:
                fail(where, f"operation '{match.group(1)}': cannot read the parameter '{piece.strip()}'")
            parameters.append(ParameterDef(parameter.group(1), parameter.group(2).strip(), where))
    return OperationDef(match.group(1), side, parameters, where)
