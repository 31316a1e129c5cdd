"""The senders and observers of a module: impl/<Module>.hpp and impl/<Module>.cpp.

Every operation is compiled once, in the module that declares it, as three functions of its
side's namespace (<Module>::ServiceOperations or ClientOperations): send<Op> hands one sample
to the actor's write pool, and the two read<Op> make the reader of its topic that calls the
program's object or the callback objects of a callback map. A sender implements the interface
of the side it sends and an observer reads the listed operations of its side, both through
these functions, a derived module through those of the base that declares the operation.
"""

import code
import output
from emit_convert import member_assignment
from emit_msg import signature_parameters
from model import REMOVED, is_by_value
from spelling import iface, topic

SIDES = (
    # side, isService of its sender, isService of its observer
    ("IService", "false", "true"),
    ("IClient", "true", "false"),
)
ACTORS = "::pelmo::actors"
SUPPORT = "::korvan::support"
POOL_READ = "::pelmo::access::TopicPoolRead"
LINK = f"const {SUPPORT}::ActorLink& link"
WRITER_SLOT = "::pelmo::access::WriterSlot"


def _operations_namespace(side):
    return "ServiceOperations" if side == "IService" else "ClientOperations"


def _operation_function(op, verb):
    """The qualified name of an operation's function, in the module that declares it."""
    return f"::{op.module.name}::{_operations_namespace(op.side)}::{verb}{op.name}"


def _read_parameters(op, form):
    user = f"::{op.interface_name}* userCallback" if form == "object" else \
        f"const {ACTORS}::SharedCallbacksPtr& callbacks"
    return [f"{POOL_READ}& topicPoolRead", f"{ACTORS}::SimpleActor& actor", user]


def emit_impl_header(module):
    lines = code.banner(module, "Senders and observers")
    lines += ["#pragma once", ""]
    lines += code.includes(["string", "vector"], [
        output.include(output.msg_header(module)), "korvan/support/ActorLink.hpp",
        "pelmo/access/TopicPoolRead.hpp", "pelmo/access/TopicPoolWrite.hpp", "pelmo/actors/IObserver.hpp",
        "pelmo/actors/ISender.hpp", "pelmo/actors/SharedCallbacks.hpp", "pelmo/actors/SimpleActor.hpp"])
    lines += [""] + code.namespace_open(module.name)
    for side, sender_service, observer_service in SIDES:
        lines += _operation_declarations(module, side)
        lines += _sender_class(module, side, sender_service) + [""]
        lines += _observer_class(module, side, observer_service) + [""]
    lines += code.namespace_close(module.name)
    return code.text(lines)


def _operation_declarations(module, side):
    operations = module.own_operations(side)
    if not operations:
        return []
    namespace = _operations_namespace(side)
    lines = [f"// The {side} operations declared here; derived modules send and read them through these."]
    lines += code.namespace_open(namespace)
    for op in operations:
        lines += code.call(f"void send{op.name}", [LINK, f"{WRITER_SLOT}& writer"] + signature_parameters(op), ";")
        for form in ("object", "map"):
            lines += code.call(f"void read{op.name}", _read_parameters(op, form), ";")
    return lines + code.namespace_close(namespace) + [""]


# Private in every module: programs and the kit ask a part's identity through IComponent alone.
IDENTITY = ["    std::string module() override;", "    bool isService() override;"]


def _sender_class(module, side, is_service):
    lines = [f"// Sends the {side} operations: every call becomes one sample of the operation's topic.",
             f"class Sender{side} : public {side}, public {ACTORS}::ISender {{", "public:",
             f"    using TypeUser = {side};", "",
             f"    Sender{side}({ACTORS}::SimpleActor& actor, ::pelmo::access::TopicPoolWrite& topicPoolWrite);", ""]
    for op in module.slot_operations(side):
        lines += code.call(f"void {op.name}", signature_parameters(op), " override;", indent="    ")
    lines += ["", "private:"] + IDENTITY
    lines += [f"    {SUPPORT}::ActorLink m_actor;"]
    lines += ["    // where the sends of each operation find their writer, filled by its first send"]
    lines += [f"    {WRITER_SLOT} {_writer_member(op)};" for op in module.slot_operations(side)]
    return lines + ["};"]


def _writer_member(op):
    return f"m_{op.name[0].lower()}{op.name[1:]}Writer"


def _observer_class(module, side, is_service):
    pool = "::pelmo::access::TopicPoolRead"
    head = f"Observer{side}({ACTORS}::SimpleActor& actor, {pool}& topicPoolRead, std::vector<std::string> methods"
    return [f"// Receives the {side} operations named in its list and calls the program with them.",
            f"class Observer{side} : public {ACTORS}::IObserver {{", "public:",
            f"    using TypeUser = {side};", "",
            f"    {head},", f"        {side}* userCallback);",
            f"    // The observer owns the callback objects from then on.",
            f"    {head},", f"        {ACTORS}::CallbackMap callbacks);",
            f"    // The observers of a multiplexed endpoint share one set of callback objects.",
            f"    {head},", f"        {ACTORS}::SharedCallbacksPtr callbacks);", "",
            "    // Gives up this observer's share of the callback objects.",
            "    void clearCallbacks() override;", "",
            "private:"] + IDENTITY + [
            f"    void subscribe({pool}& topicPoolRead, const std::vector<std::string>& methods, {side}* userCallback);",
            f"    void subscribe({pool}& topicPoolRead, const std::vector<std::string>& methods);", "",
            f"    {ACTORS}::SimpleActor& m_actor;",
            f"    {ACTORS}::SharedCallbacksPtr m_callbacks;", "};"]


def emit_impl_source(module):
    lines = code.banner(module, "Senders and observers")
    local = [output.include(output.impl_header(module))]
    local += [output.include(output.impl_header(m)) for m in module.operation_modules if m is not module]
    if module.service or module.client:
        local += [output.include(output.convert_header(module)), output.include(output.topic_traits_header(module))]
    local += ["korvan/support/Delivery.hpp", "korvan/support/Lent.hpp", "pelmo/utils/Logger.hpp",
              "pelmo/utils/callback/Wrapper.hpp", "pelmo/utils/string.hpp"]
    lines += code.includes(["stdexcept", "utility"], local)
    lines += [""] + code.namespace_open(module.name)
    lines += ["namespace {", "", f"namespace log = ::pelmo::utils::log;", ""]
    for side, _, _ in SIDES:
        for op in module.own_operations(side):
            lines += [f"using {op.name}Callback = {_wrapper(op)};"]
    lines += ["", "}  // namespace", ""]
    for side, sender_service, observer_service in SIDES:
        lines += _operation_definitions(module, side)
        lines += _sender_definitions(module, side, sender_service)
        lines += _observer_definitions(module, side, observer_service)
    lines += code.namespace_close(module.name)
    return code.text(lines)


def _wrapper(op):
    arguments = [op.interface_name] + [iface(p.type) if is_by_value(p.type) else f"const {iface(p.type)}&"
                                       for p in op.parameters]
    return f"::pelmo::utils::callback::Wrapper<::{', '.join(arguments)}>"


def _is_converted(op, p):
    return next(m for m in op.topic_struct.members if m.name == p.name).converted


def _sample_member(op, p):
    """A received sample's member in interface form."""
    return f"::pelmo_intern_reader::vendor2rmodel(sample.{p.name}())" if _is_converted(op, p) else f"sample.{p.name}()"


def _received(op, p):
    """The statements that put a received sample's member in interface form, and the argument
    they give: a structure or list goes into the thread's reused value, so that its lists and
    strings keep their memory from one sample to the next."""
    if not _is_converted(op, p) or is_by_value(p.type):
        return [], _sample_member(op, p)
    name = f"received{p.name}"
    return ([f"{SUPPORT}::Lent<{iface(p.type)}> {name};", f"::korvan::convert::assign(sample.{p.name}(), *{name});"],
            f"*{name}")


def _operation_definitions(module, side):
    operations = module.own_operations(side)
    if not operations:
        return []
    namespace = _operations_namespace(side)
    lines = code.namespace_open(namespace)
    for op in operations:
        lines += _send_definition(op)
        for form in ("object", "map"):
            lines += _read_definition(op, form)
    return lines[:-1] + code.namespace_close(namespace) + [""]


def _send_definition(op):
    first = op.topic_struct.members[0].name
    # every member written in place: the thread's sample keeps the memory of its lists and strings,
    # and mostly holds the sender's id already
    assignments = [f"    ::pelmo::utils::string::assignIfChanged(sample.{first}(), actor->actorId());"] + [
        "    " + member_assignment(m, m.name, "sample") for m in op.topic_struct.members[1:]]
    lines = code.call(f"void send{op.name}", [LINK, f"{WRITER_SLOT}& writer"] + signature_parameters(op))
    lines += ["{", f'    const char* const operation = "{op.qualified_name}";',
              "    const auto actor = link.lock(operation);",
              f"    {SUPPORT}::Lent<{topic(op.topic_struct)}> lent;", "    auto& sample = *lent;"]
    lines += assignments
    if op.removable:
        send = [f"        if ({REMOVED}) {{", "            actor->topicPoolWrite().dispose(sample);", "        } else {",
                f"            actor->topicPoolWrite().{op.pool_call}(writer, sample);", "        }"]
    else:
        send = [f"        actor->topicPoolWrite().{op.pool_call}(writer, sample);"]
    lines += ["    try {"] + send + ["    } catch (const std::runtime_error&) {",
                                     "        // the endpoint's end interrupts a send that waits for a peer",
                                     "        link.refuseIfEnded(*actor, operation);", "        throw;", "    }"]
    return lines + ["}", ""]


def _read_definition(op, form):
    sample_type = topic(op.topic_struct)
    data = [(([], "false") if op.removable and p.name == REMOVED else _received(op, p)) for p in op.parameters]
    capture = "&actor, userCallback" if form == "object" else "&actor, callbacks"

    def call(arguments):
        if form == "object":
            return f"userCallback->{op.name}({', '.join(arguments)});"
        return f'{SUPPORT}::callEach<{op.name}Callback>({", ".join(["callbacks", chr(34) + op.name + chr(34)] + arguments)});'

    def handler(entries):
        statements = [statement for before, _ in entries for statement in before]
        return ([f"        {SUPPORT}::onSample<Sample>([{capture}](const Sample& sample) {{",
                 f'            {SUPPORT}::deliver(actor, "{op.name}", sample.pelmo_sending_actor(), [&] {{'] +
                [f"                {statement}" for statement in statements] +
                [f"                {call([argument for _, argument in entries])}", "            });", "        })"])

    lines = code.call(f"void read{op.name}", _read_parameters(op, form))
    lines += ["{", f"    using Sample = {sample_type};",
              "    topicPoolRead.createTopicRead(::pelmo::access::topicKind<Sample>(),"]
    if op.removable:
        if form == "object":
            # a removal carries its key members only: the rest are defaults
            removed = [([], _sample_member(op, p) if p in op.key_parameters else
                        ("true" if p.name == REMOVED else f"{iface(p.type)}()")) for p in op.parameters]
        else:
            removed = data[:-1] + [([], "true")]
        lines += handler(data)
        lines[-1] += ","
        lines += handler(removed)
        lines[-1] += ");"
    else:
        lines += handler(data)
        lines[-1] += ","
        lines += ["        {});"]
    return lines + ["}", ""]


def _sender_definitions(module, side, is_service):
    cls = f"Sender{side}"
    lines = [f"{cls}::{cls}({ACTORS}::SimpleActor& actor, ::pelmo::access::TopicPoolWrite&)",
             "    : m_actor(actor)", "{", "}", ""]
    for op in module.slot_operations(side):
        lines += code.call(f"void {cls}::{op.name}", signature_parameters(op))
        lines += ["{", "    PELMO_TRACE();"]
        lines += code.call(_operation_function(op, "send"), ["m_actor", _writer_member(op)] + [p.name for p in op.parameters],
                           ";", indent="    ")
        lines += ["}", ""]
    lines += [f'std::string {cls}::module()', "{", f'    return "{module.short_name}";', "}", "",
              f"bool {cls}::isService()", "{", f"    return {is_service};", "}", ""]
    return lines


def _observer_definitions(module, side, is_service):
    cls = f"Observer{side}"
    pool = POOL_READ
    head = f"{cls}::{cls}({ACTORS}::SimpleActor& actor, {pool}& topicPoolRead, std::vector<std::string> methods"
    lines = [f"{head}, {side}* userCallback)", "    : m_actor(actor)", "{", "    PELMO_TRACE();",
             "    subscribe(topicPoolRead, methods, userCallback);", "}", "",
             f"{head}, {ACTORS}::CallbackMap callbacks)",
             f"    : {cls}(actor, topicPoolRead, std::move(methods), {SUPPORT}::share(std::move(callbacks)))", "{", "}", "",
             f"{head}, {ACTORS}::SharedCallbacksPtr callbacks)",
             "    : m_actor(actor), m_callbacks(std::move(callbacks))", "{", "    PELMO_TRACE();",
             "    subscribe(topicPoolRead, methods);", "}", ""]
    for form in ("object", "map"):
        if form == "object":
            lines += [f"void {cls}::subscribe({pool}& topicPoolRead, const std::vector<std::string>& methods, "
                      f"{side}* userCallback)", "{", "    if (userCallback == nullptr) {",
                      '        log::warn() << "User callback not valid.";', "        return;", "    }"]
            user = "userCallback"
        else:
            lines += [f"void {cls}::subscribe({pool}& topicPoolRead, const std::vector<std::string>& methods)", "{",
                      "    if (!m_callbacks || m_callbacks->callbacks().empty()) {",
                      '        log::warn() << "User callbacks empty.";', "        return;", "    }"]
            user = "m_callbacks"
        lines += ["    if (methods.empty()) {", '        log::warn() << "no single overridden method detected.";',
                  "    }"]
        operations = module.all_operations(side)
        if not operations:
            # a side without operations has nothing to subscribe, whatever the list names
            lines += ["    (void)topicPoolRead;", "}", ""]
            continue
        lines += [f"    {SUPPORT}::subscribeAll(topicPoolRead, [&] {{"]
        for op in operations:
            lines += [f'        if ({SUPPORT}::isListed(methods, "{op.name}")) {{',
                      f"            {_operation_function(op, 'read')}(topicPoolRead, m_actor, {user});",
                      "        }"]
        lines += ["    });", "}", ""]
    lines += [f"std::string {cls}::module()", "{", f'    return "{module.short_name}";', "}", "",
              f"bool {cls}::isService()", "{", f"    return {is_service};", "}", "",
              f"void {cls}::clearCallbacks()", "{", '    log::debug() << "Clear callbacks";',
              "    m_callbacks.reset();", "}", ""]
    return lines
