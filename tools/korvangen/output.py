"""Where each generated file of a module goes, relative to the output root."""

import os

INTERN = os.path.join("intern", "korvan")
VENDOR = os.path.join("extern", "korvan", "dds", "vendor")


def _path(folder, module, suffix):
    return os.path.join(folder, module.short_name + suffix)


def type_header(module):
    return _path(os.path.join(INTERN, "type"), module, ".hpp")


def type_source(module):
    return _path(os.path.join(INTERN, "type"), module, ".cpp")


def convert_header(module):
    return _path(os.path.join(INTERN, "convert"), module, ".hpp")


def convert_source(module):
    return _path(os.path.join(INTERN, "convert"), module, ".cpp")


def types_idl(module):
    return _path(VENDOR, module, "Types.idl")


def module_idl(module):
    return _path(VENDOR, module, ".idl")


def twins_header(module):
    return _path(VENDOR, module, "Types.hpp")


def twins_source(module):
    return _path(VENDOR, module, "Types.cpp")


def topic_header(module):
    return _path(VENDOR, module, ".hpp")


def traits_header(module):
    return _path(VENDOR, module, "TypesTraits.hpp")


def traits_source(module):
    return _path(VENDOR, module, "TypesTraits.cpp")


def include(path):
    """The #include spelling: generated headers are included from below intern/ or extern/."""
    return path.split(os.sep, 1)[1].replace(os.sep, "/")
