#include <pelmo/idls/vendor/ActorInfo.hpp>

namespace pelmo_intern {

namespace {

std::ostream& printList(std::ostream& os, const std::vector<std::string>& list)
{
    os << "[";
    const char* separator = "";
    for (const auto& element : list) {
        os << separator << element;
        separator = ", ";
    }
    return os << "]";
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Process& value)
{
    return os << "[processId: " << value.processId() << ", hostName: " << value.hostName()
              << ", procName: " << value.procName() << "]";
}

std::ostream& operator<<(std::ostream& os, const Session& value)
{
    return os << "[sessionId: " << value.sessionId() << ", process: " << value.process() << "]";
}

std::ostream& operator<<(std::ostream& os, const ActorInfo& value)
{
    os << "[actorId: " << value.actorId() << ", session: " << value.session()
       << ", sequenceId: " << value.sequenceId() << ", serviceName: " << value.serviceName()
       << ", domain: " << static_cast<unsigned>(value.domain()) << ", isService: " << value.isService()
       << ", moduleName: " << value.moduleName() << ", isReading: " << value.isReading() << ", openReaders: ";
    printList(os, value.openReaders());
    os << ", isWriting: " << value.isWriting() << ", openWriters: ";
    printList(os, value.openWriters());
    return os << ", clientName: " << value.clientName() << "]";
}

}  // namespace pelmo_intern

namespace dds::topic {

namespace {

// The C sample only borrows the string: it is read, never written or freed, by dds_write.
char* borrow(const std::string& s)
{
    return const_cast<char*>(s.c_str());
}

// The strings of a key-only sample are NULL.
std::string copyOut(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

void toC(const std::vector<std::string>& list, dds_sequence_string& seq, SampleScratch& scratch)
{
    seq._buffer = scratch.allocate<char*>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        seq._buffer[i] = borrow(list[i]);
    }
    seq._length = seq._maximum = static_cast<uint32_t>(list.size());
    seq._release = false;
}

std::vector<std::string> fromC(const dds_sequence_string& seq)
{
    std::vector<std::string> list;
    list.reserve(seq._length);
    for (uint32_t i = 0; i < seq._length; ++i) {
        list.push_back(copyOut(seq._buffer[i]));
    }
    return list;
}

}  // namespace

void TopicTraits<pelmo_intern::ActorInfo>::toC(const pelmo_intern::ActorInfo& value, CType& sample,
                                               SampleScratch& scratch)
{
    sample.actorId = borrow(value.actorId());
    sample.session.sessionId = borrow(value.session().sessionId());
    sample.session.process.processId = value.session().process().processId();
    sample.session.process.hostName = borrow(value.session().process().hostName());
    sample.session.process.procName = borrow(value.session().process().procName());
    sample.sequenceId = value.sequenceId();
    sample.serviceName = borrow(value.serviceName());
    sample.domain = value.domain();
    sample.isService = value.isService();
    sample.moduleName = borrow(value.moduleName());
    sample.isReading = value.isReading();
    dds::topic::toC(value.openReaders(), sample.openReaders, scratch);
    sample.isWriting = value.isWriting();
    dds::topic::toC(value.openWriters(), sample.openWriters, scratch);
    sample.clientName = borrow(value.clientName());
}

void TopicTraits<pelmo_intern::ActorInfo>::fromC(const CType& sample, pelmo_intern::ActorInfo& value)
{
    value = pelmo_intern::ActorInfo(
        copyOut(sample.actorId),
        pelmo_intern::Session(copyOut(sample.session.sessionId),
                              pelmo_intern::Process(sample.session.process.processId,
                                                    copyOut(sample.session.process.hostName),
                                                    copyOut(sample.session.process.procName))),
        sample.sequenceId, copyOut(sample.serviceName), sample.domain, sample.isService, copyOut(sample.moduleName),
        sample.isReading, dds::topic::fromC(sample.openReaders), sample.isWriting,
        dds::topic::fromC(sample.openWriters), copyOut(sample.clientName));
}

}  // namespace dds::topic
