"""The values the test of every operation sends: derived from the model's types, so that a new
module or member needs no hand-written value.

Every value differs from its type's default at every level, and the members of one structure
(and the parameters of one operation) differ among themselves: the k-th of them takes values
made from k. A member lost, left at its default or exchanged with another on the way then
shows in the text the receiver records.
"""

from dataclasses import dataclass
from typing import List

from model import BoundedString, Enum, Primitive, Struct, Vector


@dataclass
class Number:
    value: object                 # int, float or bool


@dataclass
class Text:
    value: str


@dataclass
class Enumerator:
    enum: Enum
    name: str


@dataclass
class Items:
    """A vector's elements; one, so that it is not empty and fits every bound."""
    items: List[object]


@dataclass
class Composite:
    """A structure's value: its members take member_values; the definitions hold no structure
    that contains itself."""
    struct: Struct


def sample_value(t, k):
    """The value of type `t` that the k-th member or parameter (k from 1) takes."""
    r = t.resolved()
    if isinstance(r, Primitive):
        if r.name == "bool":
            return Number(True)
        if r.name == "string":
            return Text(f"s{k}")
        if r.name in ("double", "float"):
            return Number(k + 0.5)
        return Number(k)
    if isinstance(r, BoundedString):
        return Text(f"s{k}"[:r.bound])
    if isinstance(r, Enum):
        # the first enumerator is the default; a one-enumerator type has no other value
        index = 1 + (k - 1) % (len(r.enumerators) - 1) if len(r.enumerators) > 1 else 0
        return Enumerator(r, r.enumerators[index].name)
    if isinstance(r, Vector):
        return Items([sample_value(r.element, k)])
    if isinstance(r, Struct):
        return Composite(r)
    raise TypeError(f"no sample value for {t!r}")


def member_values(struct):
    """The value of each member of a structure's sample, in declaration order."""
    return [(m, sample_value(m.type, index + 1)) for index, m in enumerate(struct.members)]


def parameter_values(op):
    """The value of each parameter of an operation's sample; IsRemoved is the caller's."""
    return [(p, sample_value(p.type, index + 1)) for index, p in enumerate(op.sample_parameters)]


def structs_reached(module):
    """Every structure the operations of both sides carry, at any depth, in the order found:
    each one needs a function that makes its sample."""
    found = []

    def visit(t):
        r = t.resolved()
        if isinstance(r, Vector):
            visit(r.element)
        elif isinstance(r, Struct) and all(r is not s for s in found):
            found.append(r)
            for m in r.members:
                visit(m.type)

    for side in ("IService", "IClient"):
        for op in module.all_operations(side):
            for p in op.sample_parameters:
                visit(p.type)
    return found
