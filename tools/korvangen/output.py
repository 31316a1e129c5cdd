"""Where each generated file of a module goes, relative to the output root."""

import os

INTERN = os.path.join("intern", "korvan")
VENDOR = os.path.join("extern", "korvan", "dds", "vendor")


def type_header(module):
    return os.path.join(INTERN, "type", module.short_name + ".hpp")


def type_source(module):
    return os.path.join(INTERN, "type", module.short_name + ".cpp")


def convert_header(module):
    return os.path.join(INTERN, "convert", module.short_name + ".hpp")


def convert_source(module):
    return os.path.join(INTERN, "convert", module.short_name + ".cpp")


def types_idl(module):
    return os.path.join(VENDOR, module.short_name + "Types.idl")


def module_idl(module):
    return os.path.join(VENDOR, module.short_name + ".idl")


def twins_header(module):
    return os.path.join(VENDOR, module.short_name + "Types.hpp")


def twins_source(module):
    return os.path.join(VENDOR, module.short_name + "Types.cpp")


def topic_header(module):
    return os.path.join(VENDOR, module.short_name + ".hpp")


def traits_header(module):
    return os.path.join(VENDOR, module.short_name + "TypesTraits.hpp")


def traits_source(module):
    return os.path.join(VENDOR, module.short_name + "TypesTraits.cpp")


def include(path):
    """The #include spelling: generated headers are included from below intern/ or extern/."""
    return path.split(os.sep, 1)[1].replace(os.sep, "/")
