#pragma once

// The kit's actor-information topic type: C++ twins of the IDL unit ActorInfo, tied to the
// C types idlc generates from it.

#include <pelmo/dds/topic/TopicTraits.hpp>
#include <pelmo/idls/vendor/ActorInfo.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pelmo_intern {

// One process of the station.
class Process {
public:
    Process() = default;
    explicit Process(int32_t processId, const std::string& hostName, const std::string& procName)
        : processId_(processId), hostName_(hostName), procName_(procName)
    {
    }

    int32_t processId() const { return processId_; }
    int32_t& processId() { return processId_; }
    void processId(int32_t value) { processId_ = value; }
    const std::string& hostName() const { return hostName_; }
    std::string& hostName() { return hostName_; }
    void hostName(const std::string& value) { hostName_ = value; }
    void hostName(std::string&& value) { hostName_ = std::move(value); }
    const std::string& procName() const { return procName_; }
    std::string& procName() { return procName_; }
    void procName(const std::string& value) { procName_ = value; }
    void procName(std::string&& value) { procName_ = std::move(value); }

    bool operator==(const Process& other) const { return processId_ == other.processId_ && hostName_ == other.hostName_ && procName_ == other.procName_; }
    bool operator!=(const Process& other) const { return !(*this == other); }

private:
    int32_t processId_{};
    std::string hostName_;
    std::string procName_;
};

// One session of a process; sessionId is the decimal instance handle of its participant.
class Session {
public:
    Session() = default;
    explicit Session(const std::string& sessionId, const Process& process)
        : sessionId_(sessionId), process_(process)
    {
    }

    const std::string& sessionId() const { return sessionId_; }
    std::string& sessionId() { return sessionId_; }
    void sessionId(const std::string& value) { sessionId_ = value; }
    void sessionId(std::string&& value) { sessionId_ = std::move(value); }
    const Process& process() const { return process_; }
    Process& process() { return process_; }
    void process(const Process& value) { process_ = value; }
    void process(Process&& value) { process_ = std::move(value); }

    bool operator==(const Session& other) const { return sessionId_ == other.sessionId_ && process_ == other.process_; }
    bool operator!=(const Session& other) const { return !(*this == other); }

private:
    std::string sessionId_;
    Process process_;
};

// The announcement of one actor; actorId is the key.
class ActorInfo {
public:
    ActorInfo() = default;
    explicit ActorInfo(const std::string& actorId, const Session& session, int32_t sequenceId, const std::string& serviceName, uint8_t domain, bool isService, const std::string& moduleName, bool isReading, const std::vector<std::string>& openReaders, bool isWriting, const std::vector<std::string>& openWriters, const std::string& clientName)
        : actorId_(actorId), session_(session), sequenceId_(sequenceId), serviceName_(serviceName), domain_(domain), isService_(isService), moduleName_(moduleName), isReading_(isReading), openReaders_(openReaders), isWriting_(isWriting), openWriters_(openWriters), clientName_(clientName)
    {
    }

    const std::string& actorId() const { return actorId_; }
    std::string& actorId() { return actorId_; }
    void actorId(const std::string& value) { actorId_ = value; }
    void actorId(std::string&& value) { actorId_ = std::move(value); }
    const Session& session() const { return session_; }
    Session& session() { return session_; }
    void session(const Session& value) { session_ = value; }
    void session(Session&& value) { session_ = std::move(value); }
    int32_t sequenceId() const { return sequenceId_; }
    int32_t& sequenceId() { return sequenceId_; }
    void sequenceId(int32_t value) { sequenceId_ = value; }
    const std::string& serviceName() const { return serviceName_; }
    std::string& serviceName() { return serviceName_; }
    void serviceName(const std::string& value) { serviceName_ = value; }
    void serviceName(std::string&& value) { serviceName_ = std::move(value); }
    uint8_t domain() const { return domain_; }
    uint8_t& domain() { return domain_; }
    void domain(uint8_t value) { domain_ = value; }
    bool isService() const { return isService_; }
    bool& isService() { return isService_; }
    void isService(bool value) { isService_ = value; }
    const std::string& moduleName() const { return moduleName_; }
    std::string& moduleName() { return moduleName_; }
    void moduleName(const std::string& value) { moduleName_ = value; }
    void moduleName(std::string&& value) { moduleName_ = std::move(value); }
    bool isReading() const { return isReading_; }
    bool& isReading() { return isReading_; }
    void isReading(bool value) { isReading_ = value; }
    const std::vector<std::string>& openReaders() const { return openReaders_; }
    std::vector<std::string>& openReaders() { return openReaders_; }
    void openReaders(const std::vector<std::string>& value) { openReaders_ = value; }
    void openReaders(std::vector<std::string>&& value) { openReaders_ = std::move(value); }
    bool isWriting() const { return isWriting_; }
    bool& isWriting() { return isWriting_; }
    void isWriting(bool value) { isWriting_ = value; }
    const std::vector<std::string>& openWriters() const { return openWriters_; }
    std::vector<std::string>& openWriters() { return openWriters_; }
    void openWriters(const std::vector<std::string>& value) { openWriters_ = value; }
    void openWriters(std::vector<std::string>&& value) { openWriters_ = std::move(value); }
    const std::string& clientName() const { return clientName_; }
    std::string& clientName() { return clientName_; }
    void clientName(const std::string& value) { clientName_ = value; }
    void clientName(std::string&& value) { clientName_ = std::move(value); }

    bool operator==(const ActorInfo& other) const { return actorId_ == other.actorId_ && session_ == other.session_ && sequenceId_ == other.sequenceId_ && serviceName_ == other.serviceName_ && domain_ == other.domain_ && isService_ == other.isService_ && moduleName_ == other.moduleName_ && isReading_ == other.isReading_ && openReaders_ == other.openReaders_ && isWriting_ == other.isWriting_ && openWriters_ == other.openWriters_ && clientName_ == other.clientName_; }
    bool operator!=(const ActorInfo& other) const { return !(*this == other); }

private:
    std::string actorId_;
    Session session_;
    int32_t sequenceId_{};
    std::string serviceName_;
    uint8_t domain_{};
    bool isService_{};
    std::string moduleName_;
    bool isReading_{};
    std::vector<std::string> openReaders_;
    bool isWriting_{};
    std::vector<std::string> openWriters_;
    std::string clientName_;
};

std::ostream& operator<<(std::ostream& os, const Process& value);
std::ostream& operator<<(std::ostream& os, const Session& value);
std::ostream& operator<<(std::ostream& os, const ActorInfo& value);

}  // namespace pelmo_intern

namespace dds::topic {

template <>
struct TopicTraits<pelmo_intern::ActorInfo> {
    using CType = pelmo_intern_ActorInfo;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_intern_ActorInfo_desc; }
    static constexpr const char* typeName = "pelmo_intern::ActorInfo";
    static void toC(const pelmo_intern::ActorInfo& value, CType& sample, SampleScratch& scratch);
    static void fromC(const CType& sample, pelmo_intern::ActorInfo& value);
};

}  // namespace dds::topic
