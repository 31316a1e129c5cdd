"""How the model's types are spelt in each target: interface C++, topic C++, IDL and C.

Every declared type is spelt fully qualified from the global namespace, because member names
repeat type and namespace names (a member `ColourScheme` of type `ColourSchemeOptionalType`,
a member `Type`), and an unqualified name would change meaning inside the class.
"""

from model import PRIMITIVES, TOPIC_ROOT, BoundedString, Enum, Primitive, Vector, is_by_value


def _cpp(t, root):
    """The C++ spelling of a type whose declared types live below the namespace `root`."""
    if isinstance(t, Primitive):
        return PRIMITIVES[t.name][0]
    if isinstance(t, BoundedString):
        return "std::string"
    if isinstance(t, Vector):
        return f"std::vector<{_cpp(t.element, root)}>"
    if isinstance(t, Enum):
        return f"{root}::{t.module.name}::{t.name}::Type"
    return f"{root}::{t.module.name}::{t.path}"


def iface(t):
    """The interface (program-side) C++ spelling of a type."""
    return _cpp(t, "")


def topic(t):
    """The topic-twin C++ spelling of a type."""
    return _cpp(t, f"::{TOPIC_ROOT}")


def idl(t):
    if isinstance(t, Primitive):
        return PRIMITIVES[t.name][1]
    if isinstance(t, BoundedString):
        return f"string<{t.bound}>"
    if isinstance(t, Vector):
        element = idl(t.element)
        return f"sequence<{element}, {t.bound}>" if t.bound is not None else f"sequence<{element}>"
    if isinstance(t, Enum):
        return f"::{TOPIC_ROOT}::{t.module.name}::{t.name}::Type"
    return f"::{TOPIC_ROOT}::{t.module.name}::{t.path}"


def c_name(t):
    """The name idlc gives the C type of a declared type."""
    if isinstance(t, Enum):
        return f"{TOPIC_ROOT}_{t.module.name}_{t.name}_Type"
    return f"{TOPIC_ROOT}_{t.module.name}_{t.path}".replace("::", "_")


def type_name(t):
    """The type name as idlc registers it with DDS."""
    return f"{TOPIC_ROOT}::{t.module.name}::{t.path}"


def parameter(spelt, t, name):
    """A parameter declaration: by value for numbers, booleans and enumerations, else by const reference."""
    return f"{spelt} {name}" if is_by_value(t) else f"const {spelt}& {name}"
