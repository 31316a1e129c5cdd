"""The tables of every operation of a few modules for the end-to-end test of every module: one
unit for several modules, so that they share the cost of the headers; built into that test
only, never into the library.

Per module and side, the unit holds a recorder that implements the side's interface and hands
each call on as text, the callback map that does the same through callback objects, one function
that calls every operation once with the values of sample_values, one that calls the removal of
every removable operation, and the topic kinds of the operations, whose writers the test waits
on before it sends. The modules of a unit share the functions that make the structures' samples.
The rest of the test is written once, in test/korvan/EveryOperation.*.
"""

import textwrap

import code
import output
from emit_impl import _wrapper
from emit_msg import signature_parameters
from model import REMOVED
from sample_values import Composite, Enumerator, Items, Number, Text, member_values, parameter_values, \
    structs_reached
from spelling import iface

SIDES = ("IService", "IClient")


def table_function(module):
    """The function that gives the module's table, or nullptr for a module without operations."""
    return f"tableOf{module.name}"


def _value_function(struct):
    return f"valueOf{struct.module.name}_{struct.name}"


def _cpp(t, value):
    """The C++ expression of a sample value of type `t`."""
    spelt = iface(t)
    r = t.resolved()
    if isinstance(value, Number):
        if isinstance(value.value, bool):
            return "true" if value.value else "false"
        suffix = "f" if getattr(r, "name", "") == "float" else ""
        return f"{spelt}{{{value.value}{suffix}}}"
    if isinstance(value, Text):
        return f'std::string("{value.value}")'
    if isinstance(value, Enumerator):
        return f"::{value.enum.module.name}::{value.enum.name}::{value.name}"
    if isinstance(value, Items):
        return f"{spelt}{{{', '.join(_cpp(r.element, item) for item in value.items)}}}"
    if isinstance(value, Composite):
        return f"{_value_function(value.struct)}()"
    raise TypeError(f"no C++ spelling of {value!r}")


def _value_functions(modules):
    structs = []
    for module in modules:
        structs += [s for s in structs_reached(module) if all(s is not known for known in structs)]
    lines = [f"{iface(s)} {_value_function(s)}();" for s in structs]
    for s in structs:
        lines += ["", f"{iface(s)} {_value_function(s)}()", "{", f"    {iface(s)} value;"]
        lines += [f"    value.{m.name} = {_cpp(m.type, v)};" for m, v in member_values(s)]
        lines += ["    return value;", "}"]
    return lines + [""] if structs else []


def _recorder(module, side):
    cls = f"{side}Recorder"
    lines = [f"// Hands every {side} call on as the text of its arguments.",
             f"class {cls} final : public ::{module.name}::{side} {{", "public:",
             f"    using Interface = ::{module.name}::{side};", "",
             f"    explicit {cls}(Arrivals& arrivals) : m_arrivals(arrivals) {{}}", ""]
    for op in module.all_operations(side):
        texts = ", ".join(f"text({p.name})" for p in op.parameters)
        lines += code.call(f"void {op.name}", signature_parameters(op), " override", indent="    ")
        lines += ["    {", f'        m_arrivals.add("{op.name}", {{{texts}}});', "    }"]
    return lines + ["", "private:", "    Arrivals& m_arrivals;", "};", ""]


def _callbacks(module, side):
    recorder = f"{side}Recorder"
    interface = f"::{module.name}::{side}"
    lines = [f"// The callback objects of every {side} operation, each calling the recorder.",
             f"::pelmo::actors::CallbackMap callbacks{side}(const std::shared_ptr<{recorder}>& recorder)", "{",
             "    ::pelmo::actors::CallbackMap callbacks;"]
    for op in module.all_operations(side):
        lines += [f'    callbacks["{op.name}"] = {{new {_wrapper(op)}(',
                  f"        forward(recorder, &{interface}::{op.name}))}};"]
    if not module.all_operations(side):
        lines += ["    (void)recorder;"]
    return lines + ["    return callbacks;", "}", ""]


def _arguments(op, removal):
    """Every parameter's value; a removal carries its keys and leaves the rest at their defaults,
    which is what reaches the receiver."""
    values = dict((p.name, _cpp(p.type, v)) for p, v in parameter_values(op))
    arguments = []
    for p in op.parameters:
        if p.name == REMOVED:
            arguments.append("true" if removal else "false")
        elif removal and p not in op.key_parameters:
            arguments.append("{}")
        else:
            arguments.append(values[p.name])
    return arguments


def _senders(module, side):
    operations = module.all_operations(side)
    lines = [f"// Every {side} operation once.", f"void sendEvery{side}(::{module.name}::{side}& to)", "{"]
    for op in operations:
        lines += code.call(f"to.{op.name}", _arguments(op, False), ";", indent="    ")
    if not operations:
        lines += ["    (void)to;"]
    lines += ["}", "", f"// The removal of every removable {side} operation.",
              f"void removeEvery{side}(::{module.name}::{side}& to)", "{"]
    removable = [op for op in operations if op.removable]
    for op in removable:
        lines += code.call(f"to.{op.name}", _arguments(op, True), ";", indent="    ")
    if not removable:
        lines += ["    (void)to;"]
    return lines + ["}", ""]


def _topics(module, side):
    kinds = [f"&::pelmo::access::topicKind<::{op.topic_type_name}>()" for op in module.all_operations(side)]
    lines = [f"// The topics of the {side} operations, on which their sender writes.",
             f"std::vector<const ::pelmo::access::TopicKind*> topics{side}()", "{"]
    if not kinds:
        return lines + ["    return {};", "}", ""]
    lines += ["    return {"] + [f"        {k}," for k in kinds]
    lines[-1] = lines[-1].rstrip(",")
    return lines + ["    };", "}", ""]


def _side_table(module, side):
    n = module.short_name
    return (f"{{&{n}::sendEvery{side}, &{n}::removeEvery{side}, &{n}::callbacks{side}, "
            f"&::{module.name}::getMethodsAll{side}, {n}::topics{side}()}}")


def _table(module):
    n = module.short_name
    return [f"const ModuleTable* {table_function(module)}()", "{",
            f"    static const TableOf<::{module.name}::Service, ::{module.name}::Client, {n}::IServiceRecorder,",
            f"                         {n}::IClientRecorder> table(",
            f'        "{module.name}",', f"        {_side_table(module, 'IService')},",
            f"        {_side_table(module, 'IClient')});",
            "    return &table;", "}", ""]


def emit_operation_table(modules):
    names = ", ".join(m.name for m in modules)
    lines = textwrap.wrap(f"The tables of every operation of {names}, for the end-to-end test of every module.",
                          code.LINE_LIMIT - 3, initial_indent="// ", subsequent_indent="// ")
    lines += ["// Generated by korvangen from their definitions: edit those, not this file.", ""]
    served = [m for m in modules if m.has_interfaces]
    local = ["EveryOperation.hpp"]
    for module in served:
        local += [output.include(output.api_header(module))]
        local += [output.include(output.topic_traits_header(m)) for m in module.operation_modules]
    local += ["pelmo/access/TopicKind.hpp", "pelmo/utils/callback/Wrapper.hpp"]
    lines += code.includes(["memory", "string", "vector"], sorted(set(local), key=local.index)) + [""]
    topics = []
    for module in served:
        topics += [op.topic_type_name for side in SIDES for op in module.all_operations(side)
                   if op.topic_type_name not in topics]
    if topics:
        lines += ["// The library instantiates each topic kind where it reads the operation; the test takes",
                  "// that instance rather than compile a reader and a writer of its own for every topic."]
        lines += [f"extern template struct ::pelmo::access::TopicKindOf<::{t}>;" for t in topics] + [""]
    lines += ["namespace korvan::test::every {", "", "namespace {", ""]
    lines += _value_functions(served)
    for module in served:
        lines += code.namespace_open(module.short_name)
        for side in SIDES:
            lines += _recorder(module, side) + _callbacks(module, side) + _senders(module, side)
            lines += _topics(module, side)
        lines = lines[:-1] + code.namespace_close(module.short_name) + [""]
    lines += ["}  // namespace", ""]
    for module in modules:
        if module.has_interfaces:
            lines += _table(module)
        else:
            lines += [f"// {module.name} has no operations.", f"const ModuleTable* {table_function(module)}()", "{",
                      "    return nullptr;", "}", ""]
    lines += ["}  // namespace korvan::test::every"]
    return code.text(lines)
