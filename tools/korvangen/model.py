"""The typed model of a module, built from its definition, with every rule derived once.

Emitters only format what this model decides: type spellings, which members a conversion
sends through another overload and which it checks against a bound, which vector overloads
exist, operation kinds, keys, durability and topic names, and the method lists with inherited
operations first.
"""

import os
import re
from dataclasses import dataclass, field
from typing import Dict, List, Optional

from definition import AliasDef, DefinitionError, EnumDef, read_definition

TOPIC_ROOT = "VendorData"

# The scalar types of the definition language and their spellings.
PRIMITIVES = {
    #          C++                IDL
    "double": ("double",         "double"),
    "float":  ("float",          "float"),
    "int32":  ("std::int32_t",   "int32"),
    "uint32": ("std::uint32_t",  "uint32"),
    "int64":  ("std::int64_t",   "int64"),
    "uint64": ("std::uint64_t",  "uint64"),
    "uint16": ("std::uint16_t",  "uint16"),
    "uint8":  ("std::uint8_t",   "uint8"),
    "bool":   ("bool",           "boolean"),
    "string": ("std::string",    "string"),
}

SERVICE_KINDS = ("Cmd", "Config", "Notify", "Request")
CLIENT_KINDS = ("Report", "Event", "Response")
REMOVED = "IsRemoved"
KEY_PREFIX = "Key"
SENDING_ACTOR = "pelmo_sending_actor"
OPTIONAL_SUFFIX = "OptionalType"


# ---- types ----

class Type:
    """A type as the model knows it; declared types (Enum, Alias, Struct) carry a module."""

    def resolved(self):
        """The type behind every alias."""
        return self


@dataclass(eq=False)
class Primitive(Type):
    name: str

    @property
    def is_string(self):
        return self.name == "string"


@dataclass(eq=False)
class BoundedString(Type):
    bound: int


@dataclass(eq=False)
class Vector(Type):
    element: Type
    bound: Optional[int]          # None: unbounded; "max <n>", or one for an optional


@dataclass(eq=False)
class Enumerator:
    name: str
    value: int


@dataclass(eq=False)
class Enum(Type):
    module: "Module"
    name: str
    enumerators: List[Enumerator]
    listed: bool = False     # has a vector conversion overload without a vector alias of its own
    # Final unless its definition says otherwise: a peer matches a final enumeration only with a
    # final one, so the extensibility is that of the peers' types, never a choice of ours.
    appendable: bool = False


@dataclass(eq=False)
class Alias(Type):
    module: "Module"
    name: str
    target: Type

    def resolved(self):
        return self.target.resolved()

    @property
    def path(self):
        return self.name


@dataclass(eq=False)
class OpenEnum(Alias):
    """An open enumeration: `<Name>::Type` is a 32-bit unsigned number, and the enumerators are
    only named constants of it. Every value is valid, so it converts, travels and prints as the
    number it is."""
    enumerators: List[Enumerator] = field(default_factory=list)

    @property
    def path(self):
        return f"{self.name}::Type"


@dataclass(eq=False)
class Member:
    name: str
    type: Type
    secret: bool
    # derived
    converted: bool = False       # True: through another conversion overload, else copied
    # The bound that the conversion to the C sample checks, and the support call that checks
    # it, where the member is a bounded list or string; see bound_check.
    length_bound: Optional[int] = None
    length_check: str = ""


@dataclass(eq=False)
class Struct(Type):
    module: "Module"
    name: str
    members: List[Member] = field(default_factory=list)
    scope: str = ""               # a namespace inside the module's: "IService" for operation topic types
    listed: bool = False          # has a vector conversion overload without a vector alias of its own

    @property
    def nested(self):
        """Whether DDS sees it as a nested type: every value twin is, an operation topic type is
        not. A nested type has no topic descriptor, so it is never a topic of its own."""
        return not self.scope

    @property
    def path(self):
        """The name below the module namespace: "WasParamsType", "IClient::ReportWasStatus"."""
        return f"{self.scope}::{self.name}" if self.scope else self.name


def is_by_value(t):
    """Numbers, booleans and enumerations are passed by value, everything else by reference."""
    r = t.resolved()
    return isinstance(r, Enum) or (isinstance(r, Primitive) and not r.is_string)


def bound_check(t):
    """The support call and the bound that the conversion to the C sample checks a member of
    type t with, or None: every bounded list, an optional's bound of one included, and every
    bounded string, behind any alias. Cyclone must never see a list over its bound, as its
    serialiser frees the list's buffer and then, in a mutable type, writes into it; and a
    refusal here names the topic type, the member and the bound. A list of bounded lists,
    whose rows no member check reaches, is refused where its alias is declared."""
    r = t.resolved()
    if isinstance(r, Vector) and r.bound is not None:
        return "checkLength", r.bound
    if isinstance(r, BoundedString):
        return "checkTextLength", r.bound
    return None


def converted_member(name, t, secret=False):
    """A member of a structure or an operation topic type, with what its conversion to the C
    sample derives from its type."""
    member = Member(name, t, secret, converted=needs_conversion(t))
    check = bound_check(t)
    if check is not None:
        member.length_check, member.length_bound = check
    return member


def needs_conversion(t):
    """Enumerations, structures and vectors of either, at any depth, go through a conversion
    overload."""
    r = t.resolved()
    if isinstance(r, (Enum, Struct)):
        return True
    if isinstance(r, Vector):
        return needs_conversion(r.element)
    return False


def is_row_alias(t):
    """A named vector of structures or enumerations: the row of a vector of vectors."""
    return isinstance(t, Alias) and isinstance(t.target, Vector) and needs_conversion(t)


# ---- operations ----

@dataclass(eq=False)
class Parameter:
    name: str
    type: Type


@dataclass(eq=False)
class Operation:
    module: "Module"
    side: str                     # "IService" or "IClient"
    name: str
    parameters: List[Parameter]
    # derived
    kind: str = ""                # the name prefix: Cmd, Config, Notify, Request, Report, Event, Response
    removable: bool = False       # the last parameter is IsRemoved
    sample_parameters: List[Parameter] = field(default_factory=list)   # all but IsRemoved
    key_members: List[str] = field(default_factory=list)
    transient_local: bool = False
    topic_struct: Optional[Struct] = None    # the operation topic type: sending actor, then the sample parameters
    record: Optional[Struct] = None          # the operation record: every parameter, IsRemoved included
    pool_call: str = ""                      # the write-pool operation of an ordinary send

    @property
    def interface_name(self):
        """The interface that declares the operation: its callback-map wrappers name it."""
        return f"{self.module.name}::{self.side}"

    @property
    def qualified_name(self):
        return f"{self.interface_name}::{self.name}"

    @property
    def key_parameters(self):
        """The sample parameters that a removal carries: those whose names begin with Key."""
        return [p for p in self.sample_parameters if p.name in self.key_members]

    @property
    def topic_type_name(self):
        return f"{TOPIC_ROOT}::{self.module.name}::{self.side}::{self.name}"

    @property
    def topic_name(self):
        return re.sub(r"[^A-Za-z0-9]", "_", self.topic_type_name.split("::", 1)[1].replace("::", "_"))


# ---- module ----

@dataclass(eq=False)
class Module:
    name: str                     # "M_Common"
    path: str
    version: str = ""
    topic_version: str = ""
    bases: List["Module"] = field(default_factory=list)
    uses: List["Module"] = field(default_factory=list)   # modules whose types this one names
    lists_every_struct: bool = False
    declarations: List[Type] = field(default_factory=list)
    service: List[Operation] = field(default_factory=list)
    client: List[Operation] = field(default_factory=list)
    # derived
    vector_overloads: List[Type] = field(default_factory=list)   # element types, declaration order

    @property
    def short_name(self):
        """The module name without "M_": file names and the name senders report."""
        return self.name[2:] if self.name.startswith("M_") else self.name

    @property
    def enums(self):
        return [d for d in self.declarations if isinstance(d, Enum)]

    @property
    def structs(self):
        return [d for d in self.declarations if isinstance(d, Struct)]

    @property
    def aliases(self):
        return [d for d in self.declarations if isinstance(d, Alias)]

    @property
    def has_interfaces(self):
        return bool(self.service or self.client or any(b.has_interfaces for b in self.bases))

    def own_operations(self, side):
        return self.service if side == "IService" else self.client

    def all_operations(self, side):
        """The operations of one side, inherited ones first, base by base in definition order,
        each with the module that declares it (and so its topic type and conversions)."""
        operations = []
        for base in self.bases:
            operations.extend(op for op in base.all_operations(side)
                              if all(op.name != o.name for o in operations))
        return operations + self.own_operations(side)

    def slot_operations(self, side):
        """The operations of one side in the virtual-table order of a class that implements the
        interface: the first base's chain, then the module's own operations (declared on that
        chain), then the operations of every further base, whose overriders come last."""
        operations = []
        for index, base in enumerate(self.bases):
            operations.extend(op for op in base.slot_operations(side) if all(op.name != o.name for o in operations))
            if index == 0:
                operations.extend(self.own_operations(side))
        return operations if self.bases else list(self.own_operations(side))

    def methods_all(self, side):
        """Operation names of one side, inherited ones first, as the interface declares them."""
        return [op.name for op in self.all_operations(side)]

    @property
    def operation_modules(self):
        """The modules whose topic types and conversions this module's senders and observers use."""
        found = []
        for side in ("IService", "IClient"):
            for op in self.all_operations(side):
                if op.module not in found:
                    found.append(op.module)
        return found

    @property
    def topic_structs(self):
        return [op.topic_struct for op in self.service + self.client]

    @property
    def topic_namespaces(self):
        """The operation topic types this module declares, by the namespace that holds them
        ("VendorData::M_X::IService"); a side without operations of its own has none."""
        found = []
        for side in ("IService", "IClient"):
            structs = [op.topic_struct for op in self.own_operations(side)]
            if structs:
                found.append((f"{TOPIC_ROOT}::{self.name}::{side}", structs))
        return found


# ---- building the model ----

class ModelBuilder:
    """Loads definitions by module name from a search path of folders and builds checked modules.

    A module is built in two steps: its type declarations, then its bases and operations. A
    type reference needs only the first step of the module it names, so a base module may use
    the types of a module derived from it, while a cycle among bases or among types is refused."""

    def __init__(self, definitions_dirs):
        self.definitions_dirs = list(definitions_dirs)
        self.modules: Dict[str, Module] = {}
        self._typed: Dict[str, "_ModuleBuilder"] = {}
        self._loading = set()
        self._typing = set()

    def types(self, name):
        """The module with its type declarations; its bases and operations may still be missing."""
        if name in self._typed:
            return self._typed[name].m
        if name in self._typing:
            raise DefinitionError(f"{name}: module depends on itself through its types")
        candidates = [os.path.join(d, name + ".def") for d in self.definitions_dirs]
        path = next((c for c in candidates if os.path.exists(c)), None)
        if path is None:
            raise DefinitionError(f"{name}: no definition file {name}.def in {', '.join(self.definitions_dirs)}")
        self._typing.add(name)
        definition = read_definition(path)
        if definition.name != name:
            raise DefinitionError(f"{path}: defines '{definition.name}', expected '{name}'")
        builder = _ModuleBuilder(self, definition)
        builder.build_types()
        self._typing.discard(name)
        self._typed[name] = builder
        return builder.m

    def module(self, name):
        if name in self.modules:
            return self.modules[name]
        if name in self._loading:
            raise DefinitionError(f"{name}: module depends on itself through its bases")
        self.types(name)
        self._loading.add(name)
        module = self._typed[name].build_operations()
        self._loading.discard(name)
        self.modules[name] = module
        return module


class _ModuleBuilder:
    def __init__(self, builder, definition):
        self.builder = builder
        self.d = definition
        self.m = Module(definition.name, definition.path, definition.version, definition.topic_version,
                        lists_every_struct=definition.lists_every_struct)
        self.local: Dict[str, Type] = {}

    def fail(self, where, message):
        raise DefinitionError(f"{where}: {self.m.name}: {message}")

    def build_types(self):
        m, d = self.m, self.d
        if not re.fullmatch(r"M_[A-Za-z0-9_]+", m.name):
            raise DefinitionError(f"{d.path}: module name '{m.name}' must begin with M_")
        for text, what in ((m.version, "version"), (m.topic_version, "topic-version")):
            if not re.fullmatch(r"[0-9]+\.[0-9]+\.[0-9]+", text or ""):
                raise DefinitionError(f"{d.path}: {m.name}: missing or malformed '{what}' line")
        for declaration in d.declarations:
            self._declare(declaration)
        self._derive_vector_overloads()
        return m

    def build_operations(self):
        m, d = self.m, self.d
        m.bases = [self.builder.module(b) for b in d.bases]
        for op in d.operations:
            self._operation(op)
        self._check_operation_names()
        return m

    # -- declarations

    def _declare(self, decl):
        if decl.name in self.local:
            self.fail(decl.where, f"'{decl.name}' is declared twice")
        if isinstance(decl, EnumDef) and decl.open:
            t = OpenEnum(self.m, decl.name, Primitive("uint32"), self._enum(decl).enumerators)
        elif isinstance(decl, EnumDef):
            t = self._enum(decl)
        elif isinstance(decl, AliasDef):
            t = Alias(self.m, decl.name, self._alias_target(decl))
            self._check_foreign_list(decl, t)
        else:
            t = self._struct(decl)
        self.local[decl.name] = t
        self.m.declarations.append(t)

    def _check_foreign_list(self, decl, alias):
        """A vector of another module's type converts through that module's vector overload."""
        if not isinstance(alias.target, Vector):
            return
        element = alias.target.element.resolved()
        if isinstance(element, (Enum, Struct)) and element.module is not self.m \
                and element not in element.module.vector_overloads:
            self.fail(decl.where, f"alias '{decl.name}': {element.module.name} has no list conversion of "
                                  f"'{element.name}'; it must declare a list of it or mark it listed")

    def _enum(self, decl):
        if not decl.enumerators:
            self.fail(decl.where, f"enumeration '{decl.name}' has no enumerator")
        seen = set()
        for index, e in enumerate(decl.enumerators):
            if e.name in seen:
                self.fail(e.where, f"enumeration '{decl.name}': enumerator '{e.name}' is listed twice")
            seen.add(e.name)
            if e.value != index:
                self.fail(e.where, f"enumeration '{decl.name}': enumerator '{e.name}' must have the value "
                                   f"{index} (values start at 0 and rise by 1)")
        return Enum(self.m, decl.name, [Enumerator(e.name, e.value) for e in decl.enumerators], decl.listed,
                    decl.appendable)

    def _alias_target(self, decl):
        words = decl.target.split()
        if words[0] == "vector":
            bound = 1 if decl.name.endswith(OPTIONAL_SUFFIX) else None
            if len(words) == 4 and words[2] == "max" and words[3].isdigit():
                bound = int(words[3])
            elif len(words) != 2:
                self.fail(decl.where, f"alias '{decl.name}': expected 'vector <type> [max <n>]'")
            element = self._type(words[1], decl.where, f"alias '{decl.name}'")
            inner = element.resolved()
            if isinstance(inner, Vector) and inner.bound is not None:
                self.fail(decl.where, f"alias '{decl.name}': the rows of a vector of bounded lists cannot be "
                                      f"checked before a send; its element must be an unbounded list")
            # a matrix converts row by row through the overload of its row alias, which idlc
            # also needs to name the inner sequence; so the row must be an alias of this module
            if isinstance(inner, Vector) and needs_conversion(inner) and \
                    not (is_row_alias(element) and element.module is self.m):
                self.fail(decl.where, f"alias '{decl.name}': a vector of vectors of structures or "
                                      f"enumerations needs a row alias of {self.m.name} as its element")
            return Vector(element, bound)
        if words[0] == "string" and len(words) == 2:
            if not words[1].isdigit() or int(words[1]) == 0:
                self.fail(decl.where, f"alias '{decl.name}': a string bound must be a positive number")
            return BoundedString(int(words[1]))
        if len(words) != 1:
            self.fail(decl.where, f"alias '{decl.name}': cannot read the target '{decl.target}'")
        return self._type(words[0], decl.where, f"alias '{decl.name}'")

    def _struct(self, decl):
        s = Struct(self.m, decl.name, listed=decl.listed)
        seen = set()
        for md in decl.members:
            item = f"struct '{decl.name}' member '{md.name}'"
            if md.name in seen:
                self.fail(md.where, f"{item} is listed twice")
            if md.name == decl.name:
                # C++ gives that name to the constructors
                self.fail(md.where, f"{item}: a member cannot bear the name of its structure")
            seen.add(md.name)
            t = self._type(md.type_text, md.where, item)
            if md.default is not None and md.default != default_text(t):
                self.fail(md.where, f"{item}: the default is always {default_text(t)}, not {md.default}")
            if md.secret and not _is_byte_vector(t):
                self.fail(md.where, f"{item}: only byte sequences can be secret")
            s.members.append(converted_member(md.name, t, md.secret))
        return s

    def _type(self, text, where, item):
        """Resolves a type text: a primitive, a local name, Module::Name, Enum::Type, Module::Enum::Type."""
        if text in PRIMITIVES:
            return Primitive(text)
        parts = text.split("::")
        module = self.m
        if len(parts) > 1 and parts[0].startswith("M_"):
            if parts[0] != self.m.name:
                try:
                    module = self.builder.types(parts[0])
                except DefinitionError as error:
                    self.fail(where, f"{item}: unknown type '{text}' ({error})")
                if module not in self.m.uses:
                    self.m.uses.append(module)
            parts = parts[1:]
        table = self.local if module is self.m else {d.name: d for d in module.declarations}
        found = table.get(parts[0]) if len(parts) in (1, 2) else None
        if found is not None and len(parts) == 2:
            found = found if isinstance(found, (Enum, OpenEnum)) and parts[1] == "Type" else None
        elif isinstance(found, (Enum, OpenEnum)):
            found = None              # an enumeration is named through its Type
        if found is None:
            self.fail(where, f"{item}: unknown type '{text}'")
        return found

    # -- operations

    def _operation(self, od):
        side = "IService" if od.side == "service" else "IClient"
        kinds = SERVICE_KINDS if side == "IService" else CLIENT_KINDS
        item = f"{side} operation '{od.name}'"
        kind = next((k for k in kinds if od.name.startswith(k)), None)
        if kind is None:
            self.fail(od.where, f"{item}: the name must begin with {', '.join(kinds[:-1])} or {kinds[-1]}")
        parameters = []
        for pd in od.parameters:
            if any(p.name == pd.name for p in parameters):
                self.fail(pd.where, f"{item}: parameter '{pd.name}' is listed twice")
            parameters.append(Parameter(pd.name, self._type(pd.type_text, pd.where, f"{item} parameter '{pd.name}'")))
        op = Operation(self.m, side, od.name, parameters, kind=kind)
        for index, p in enumerate(parameters):
            if p.name != REMOVED:
                continue
            last = index == len(parameters) - 1
            is_bool = isinstance(p.type, Primitive) and p.type.name == "bool"
            if not (last and is_bool and kind in ("Config", "Report")):
                self.fail(od.where, f"{item}: {REMOVED} must be the last parameter, of type bool, "
                                    f"of a Config or Report operation")
            op.removable = True
        op.sample_parameters = [p for p in parameters if not (op.removable and p.name == REMOVED)]
        keys = [p.name for p in op.sample_parameters if p.name.startswith(KEY_PREFIX)]
        if op.removable:
            op.key_members = [SENDING_ACTOR] + keys
        elif kind == "Request":
            op.key_members = [SENDING_ACTOR]
        elif kind in ("Notify", "Event"):
            op.key_members = keys
        op.transient_local = kind in ("Config", "Report")
        op.pool_call = "writeUnconnectedOk" if kind in ("Config", "Report") else "write"
        op.topic_struct = Struct(self.m, op.name, [Member(SENDING_ACTOR, Primitive("string"), False)], scope=side)
        op.record = Struct(self.m, op.name)
        for p in op.sample_parameters:
            op.topic_struct.members.append(converted_member(p.name, p.type))
        for p in parameters:
            op.record.members.append(Member(p.name, p.type, False))
        (self.m.service if side == "IService" else self.m.client).append(op)

    def _check_operation_names(self):
        for side, own in (("IService", self.m.service), ("IClient", self.m.client)):
            inherited = {}
            for base in self.m.bases:
                for name in base.methods_all(side):
                    inherited.setdefault(name, base.name)
            seen = set()
            for op in own:
                if op.name in seen:
                    raise DefinitionError(f"{self.m.path}: {self.m.name}: {side} operation '{op.name}' "
                                          f"is declared twice")
                if op.name in inherited:
                    raise DefinitionError(f"{self.m.path}: {self.m.name}: {side} operation '{op.name}' "
                                          f"is already declared by the base module {inherited[op.name]}")
                seen.add(op.name)

    # -- conversions

    def _derive_vector_overloads(self):
        """A structure or enumeration has a vector overload where this module declares a vector
        of it, where its definition lists it, or, for a structure, where the module lists every
        structure. Keyed on the element type, so two aliases of one vector give one overload."""
        aliased = set()
        for alias in self.m.aliases:
            if not isinstance(alias.target, Vector):
                continue
            if is_row_alias(alias.target.element):
                aliased.add(id(alias.target.element))     # a vector of rows: its overload takes the rows
                continue
            element = alias.target.element.resolved()
            if not isinstance(element, (Enum, Struct)):
                continue
            if element.module is self.m:
                aliased.add(id(element))
        self.m.vector_overloads = [
            d for d in self.m.declarations
            if (isinstance(d, (Enum, Struct)) and d.listed) or id(d) in aliased
            or (isinstance(d, Struct) and self.m.lists_every_struct)]


def _is_byte_vector(t):
    r = t.resolved()
    return isinstance(r, Vector) and isinstance(r.element.resolved(), Primitive) and r.element.resolved().name == "uint8"


def default_text(t):
    """The default every member of this type starts with, as a definition would write it."""
    r = t.resolved()
    if isinstance(r, Enum):
        return r.enumerators[0].name
    if isinstance(r, Primitive):
        return {"bool": "false", "string": "empty"}.get(r.name, "0")
    if isinstance(r, Struct):
        return "default"
    return "empty"
