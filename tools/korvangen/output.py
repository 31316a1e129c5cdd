"""Where each generated file of a module goes, relative to the output root."""

import os

INTERN = os.path.join("intern", "korvan")
VENDOR = os.path.join("extern", "korvan", "dds", "vendor")


def _kind(folder, suffix):
    """The path of one file kind: <folder>/<Module without M_><suffix>."""
    return lambda module: os.path.join(folder, module.short_name + suffix)


type_header = _kind(os.path.join(INTERN, "type"), ".hpp")
type_source = _kind(os.path.join(INTERN, "type"), ".cpp")
convert_header = _kind(os.path.join(INTERN, "convert"), ".hpp")
convert_source = _kind(os.path.join(INTERN, "convert"), ".cpp")
types_idl = _kind(VENDOR, "Types.idl")
module_idl = _kind(VENDOR, ".idl")
twins_header = _kind(VENDOR, "Types.hpp")
twins_source = _kind(VENDOR, "Types.cpp")
topic_header = _kind(VENDOR, ".hpp")
traits_header = _kind(VENDOR, "TypesTraits.hpp")
traits_source = _kind(VENDOR, "TypesTraits.cpp")


def include(path):
    """The #include spelling: generated headers are included from below intern/ or extern/."""
    return path.split(os.sep, 1)[1].replace(os.sep, "/")
topic_source = _kind(VENDOR, ".cpp")
topic_traits_header = _kind(VENDOR, "Traits.hpp")
topic_traits_source = _kind(VENDOR, "Traits.cpp")
msg_header = _kind(os.path.join(INTERN, "msg"), ".hpp")
msg_source = _kind(os.path.join(INTERN, "msg"), ".cpp")
impl_header = _kind(os.path.join(INTERN, "impl"), ".hpp")
impl_source = _kind(os.path.join(INTERN, "impl"), ".cpp")
api_header = _kind(os.path.join(INTERN, "api"), ".hpp")
api_source = _kind(os.path.join(INTERN, "api"), ".cpp")


def include_guard(path):
    """The guard macro of a generated file that is included without #pragma once (IDL): a
    module's IDL is reached once directly and again through every base module's IDL."""
    return "".join(c if c.isalnum() else "_" for c in include(path)).upper()
