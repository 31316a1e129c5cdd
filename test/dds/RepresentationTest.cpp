// A writer of the layer sends what Cyclone's own write sends, byte for byte, in every data
// representation that its QoS and its topic's QoS name, for a type of each extensibility: the
// core gives a writer a sertype of the representation the writer names first, and the layer
// serialises with that one, not with its topic's. Where Cyclone refuses a representation that a
// type does not allow, the layer refuses it at the same creation, with the same code.

#include "KitQos.hpp"
#include "LayerTestTypes.hpp"

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/pub/Publisher.hpp>
#include <pelmo/dds/topic/Topic.hpp>

#include <dds/dds.h>
#include <dds/ddsi/ddsi_serdata.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using pelmo::test::PeerProcess;

enum class Extensibility { Final, Appendable, Mutable };

// A data representation policy as a case sets it on a topic or on a writer.
enum class Representation {
    Unset,       // none: the core's default for a topic, the topic's for a writer
    Xcdr1,
    Xcdr2,
    Xcdr1Then2,  // both, XCDR1 named first
    Xcdr2Then1,
    Kit          // the kit's entity QoS, which names XCDR2 among its other policies
};

// The encapsulation identifiers that start a serialised sample, as a little-endian host sends
// them: XCDR1 of a final type, and XCDR2 of each extensibility.
constexpr uint16_t kCdr = 0x0001;
constexpr uint16_t kCdr2 = 0x0007;
constexpr uint16_t kDelimitedCdr2 = 0x0009;
constexpr uint16_t kParameterListCdr2 = 0x000b;

// Where Cyclone's own creations and write leave a case.
struct Outcome {
    enum class Stage { Sent, TopicRefused, WriterRefused };
    Stage stage;
    uint16_t encapsulation;  // of the samples sent
};

std::ostream& operator<<(std::ostream& os, Outcome::Stage stage)
{
    switch (stage) {
    case Outcome::Stage::Sent:
        return os << "sent";
    case Outcome::Stage::TopicRefused:
        return os << "refused at the topic";
    case Outcome::Stage::WriterRefused:
        return os << "refused at the writer";
    }
    return os;
}

constexpr Outcome sent(uint16_t encapsulation)
{
    return {Outcome::Stage::Sent, encapsulation};
}
constexpr Outcome kTopicRefused{Outcome::Stage::TopicRefused, 0};
constexpr Outcome kWriterRefused{Outcome::Stage::WriterRefused, 0};

struct Case {
    Extensibility type;
    Representation topic;
    Representation writer;
    Outcome expected;
};

using E = Extensibility;
using R = Representation;

// A writer sends in the representation its QoS names first, else in its topic's, which for a
// final type is XCDR1 unless the topic's QoS names XCDR2 first. Cyclone 0.10.2 serialises an
// appendable or a mutable type in XCDR2 only: a topic or a writer whose QoS names XCDR1 for one
// is refused, a writer even where XCDR1 comes after XCDR2.
const Case kCases[] = {
    {E::Final, R::Unset, R::Unset, sent(kCdr)},
    {E::Final, R::Unset, R::Xcdr1, sent(kCdr)},
    {E::Final, R::Unset, R::Xcdr2, sent(kCdr2)},  // the writer's over the topic's
    {E::Final, R::Unset, R::Xcdr2Then1, sent(kCdr2)},  // the writer's over the topic's
    {E::Final, R::Xcdr1, R::Unset, sent(kCdr)},
    {E::Final, R::Xcdr1, R::Xcdr1, sent(kCdr)},
    {E::Final, R::Xcdr1, R::Xcdr2, sent(kCdr2)},  // the writer's over the topic's
    {E::Final, R::Xcdr2, R::Unset, sent(kCdr2)},
    {E::Final, R::Xcdr2, R::Xcdr1, sent(kCdr)},  // the writer's over the topic's
    {E::Final, R::Xcdr2, R::Xcdr1Then2, sent(kCdr)},  // the writer's over the topic's
    {E::Final, R::Xcdr2, R::Xcdr2, sent(kCdr2)},
    {E::Final, R::Xcdr2Then1, R::Unset, sent(kCdr2)},
    {E::Final, R::Kit, R::Kit, sent(kCdr2)},
    {E::Appendable, R::Unset, R::Unset, sent(kDelimitedCdr2)},
    {E::Appendable, R::Unset, R::Xcdr1, kWriterRefused},
    {E::Appendable, R::Unset, R::Xcdr2, sent(kDelimitedCdr2)},
    {E::Appendable, R::Xcdr1, R::Unset, kTopicRefused},
    {E::Appendable, R::Xcdr1, R::Xcdr1, kTopicRefused},
    {E::Appendable, R::Xcdr1, R::Xcdr2, kTopicRefused},
    {E::Appendable, R::Xcdr2, R::Unset, sent(kDelimitedCdr2)},
    {E::Appendable, R::Xcdr2, R::Xcdr1, kWriterRefused},
    {E::Appendable, R::Xcdr2, R::Xcdr2, sent(kDelimitedCdr2)},
    {E::Appendable, R::Xcdr2, R::Xcdr2Then1, kWriterRefused},
    {E::Appendable, R::Kit, R::Kit, sent(kDelimitedCdr2)},
    {E::Mutable, R::Unset, R::Unset, sent(kParameterListCdr2)},
    {E::Mutable, R::Unset, R::Xcdr1, kWriterRefused},
    {E::Mutable, R::Unset, R::Xcdr2, sent(kParameterListCdr2)},
    {E::Mutable, R::Xcdr1, R::Unset, kTopicRefused},
    {E::Mutable, R::Xcdr1, R::Xcdr1, kTopicRefused},
    {E::Mutable, R::Xcdr1, R::Xcdr2, kTopicRefused},
    {E::Mutable, R::Xcdr2, R::Unset, sent(kParameterListCdr2)},
    {E::Mutable, R::Xcdr2, R::Xcdr1, kWriterRefused},
    {E::Mutable, R::Xcdr2, R::Xcdr2, sent(kParameterListCdr2)},
    {E::Mutable, R::Xcdr2, R::Xcdr2Then1, kWriterRefused},
    {E::Mutable, R::Kit, R::Kit, sent(kParameterListCdr2)},
};

const char* nameOf(Extensibility type)
{
    switch (type) {
    case Extensibility::Final:
        return "Final";
    case Extensibility::Appendable:
        return "Appendable";
    case Extensibility::Mutable:
        return "Mutable";
    }
    return "";
}

const char* nameOf(Representation representation)
{
    switch (representation) {
    case Representation::Unset:
        return "Unset";
    case Representation::Xcdr1:
        return "Xcdr1";
    case Representation::Xcdr2:
        return "Xcdr2";
    case Representation::Xcdr1Then2:
        return "Xcdr1Then2";
    case Representation::Xcdr2Then1:
        return "Xcdr2Then1";
    case Representation::Kit:
        return "Kit";
    }
    return "";
}

std::string nameOf(const Case& c)
{
    return std::string(nameOf(c.type)) + "Topic" + nameOf(c.topic) + "Writer" + nameOf(c.writer);
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << nameOf(c);
}

// The topics of a case: one the layer's writer sends on, one Cyclone's own writer sends on.
std::string layerTopicOf(const Case& c)
{
    return "Repr_" + nameOf(c) + "_layer";
}

std::string plainTopicOf(const Case& c)
{
    return "Repr_" + nameOf(c) + "_plain";
}

const dds_topic_descriptor_t* descriptorOf(const std::string& type)
{
    if (type == nameOf(Extensibility::Final)) {
        return &pelmo_test_FinalRecord_desc;
    }
    if (type == nameOf(Extensibility::Appendable)) {
        return &pelmo_test_AppendableRecord_desc;
    }
    return type == nameOf(Extensibility::Mutable) ? &pelmo_test_MutableRecord_desc : nullptr;
}

std::string hexOf(uint16_t encapsulation)
{
    std::ostringstream out;
    out << std::hex << std::setfill('0') << std::setw(4) << encapsulation;
    return out.str();
}

// "data alive 0007 0000 0100...": whether the sample carries data or only its instance's key,
// the instance's state, then its serialised bytes, the encapsulation identifier and options
// apart.
std::string lineOf(const dds_sample_info_t& info, ddsi_serdata* data)
{
    std::ostringstream line;
    line << (info.valid_data ? "data" : "key") << ' ';
    switch (info.instance_state) {
    case DDS_IST_ALIVE:
        line << "alive";
        break;
    case DDS_IST_NOT_ALIVE_DISPOSED:
        line << "disposed";
        break;
    case DDS_IST_NOT_ALIVE_NO_WRITERS:
        line << "no_writers";
        break;
    }
    const uint32_t size = ddsi_serdata_size(data);
    std::vector<unsigned char> bytes(size);
    ddsi_serdata_to_ser(data, 0, size, bytes.data());
    line << std::hex << std::setfill('0');
    for (uint32_t i = 0; i < size; ++i) {
        line << (i == 0 || i == 2 || i == 4 ? " " : "") << std::setw(2) << static_cast<int>(bytes[i]);
    }
    return line.str();
}

}  // namespace

// A reader of Cyclone's own in another process of each topic named as "<extensibility> <topic>"
// pairs in the arguments. It prints "matched <topic>" once its reader has matched a writer, and
// "<topic> <line>" for every sample it takes, in the serialised form the core hands over.
PELMO_PEER_ROLE(plainReader)
{
    struct Reader {
        std::string topic;
        dds_entity_t entity;
        bool isMatched;
    };
    const dds_entity_t participant =
        dds_create_participant(static_cast<dds_domainid_t>(pelmo::test::testDomain()), nullptr, nullptr);
    const dds_entity_t waitset = dds_create_waitset(participant);
    // No data representation: a topic's default in the core names every one its type allows,
    // and a reader of it accepts them all.
    dds_qos_t* qos = dds_create_qos();
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
    dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
    std::vector<Reader> readers;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const dds_entity_t topic =
            dds_create_topic(participant, descriptorOf(args[i]), args[i + 1].c_str(), qos, nullptr);
        const dds_entity_t reader = dds_create_reader(participant, topic, qos, nullptr);
        if (topic < 0 || reader < 0 ||
            dds_set_status_mask(reader, DDS_DATA_AVAILABLE_STATUS | DDS_SUBSCRIPTION_MATCHED_STATUS) < 0 ||
            dds_waitset_attach(waitset, reader, 0) < 0) {
            std::cerr << "no reader of " << args[i + 1] << ": " << dds_strretcode(topic < 0 ? topic : reader)
                      << std::endl;
            return 1;
        }
        readers.push_back({args[i + 1], reader, false});
    }
    dds_delete_qos(qos);
    std::cout << "ready" << std::endl;
    for (;;) {
        (void)dds_waitset_wait(waitset, nullptr, 0, DDS_INFINITY);
        for (Reader& reader : readers) {
            dds_subscription_matched_status_t matched{};
            if (dds_get_subscription_matched_status(reader.entity, &matched) == DDS_RETCODE_OK && !reader.isMatched &&
                matched.current_count > 0) {
                reader.isMatched = true;
                std::cout << "matched " << reader.topic << std::endl;
            }
            ddsi_serdata* samples[8];
            dds_sample_info_t infos[8];
            int32_t n = 0;
            while ((n = dds_takecdr(reader.entity, samples, 8, infos, DDS_ANY_STATE)) > 0) {
                for (int32_t i = 0; i < n; ++i) {
                    std::cout << reader.topic << ' ' << lineOf(infos[i], samples[i]) << std::endl;
                    ddsi_serdata_unref(samples[i]);
                }
            }
        }
    }
}

namespace {

// Six bytes with its terminator: the padding after it shows in the encapsulation options.
constexpr const char* kText = "pelmo";

dds::core::Qos qosOf(Representation representation)
{
    using namespace dds::core::policy;
    if (representation == Representation::Kit) {
        return pelmo::test::kitEntityQos(false);
    }
    // Every send reaches the reader, whichever writer or representation.
    dds::core::Qos qos;
    qos << Reliability::Reliable(dds::core::Duration::infinite()) << History::KeepAll();
    switch (representation) {
    case Representation::Xcdr1:
        qos << DataRepresentation({DataRepresentationId::XCDR1});
        break;
    case Representation::Xcdr2:
        qos << DataRepresentation({DataRepresentationId::XCDR2});
        break;
    case Representation::Xcdr1Then2:
        qos << DataRepresentation({DataRepresentationId::XCDR1, DataRepresentationId::XCDR2});
        break;
    case Representation::Xcdr2Then1:
        qos << DataRepresentation({DataRepresentationId::XCDR2, DataRepresentationId::XCDR1});
        break;
    case Representation::Unset:
    case Representation::Kit:
        break;
    }
    return qos;
}

// The writer of one side of a case, and the sends the test makes through it.
class Sender {
public:
    virtual ~Sender() = default;
    virtual int32_t matchedReaders() = 0;
    virtual void write(int32_t id, int32_t val) = 0;
    virtual void dispose(int32_t id) = 0;
    virtual void unregister(int32_t id) = 0;
};

// Where the creations of one side ended: with a sender, or refused with the code of the refusal.
struct Creation {
    Outcome::Stage stage;
    dds_return_t code;
    std::unique_ptr<Sender> sender;
};

template <typename T>
class LayerSender : public Sender {
public:
    LayerSender(const dds::topic::Topic<T>& topic, const dds::pub::DataWriter<T>& writer)
        : topic_(topic), writer_(writer)
    {
    }

    int32_t matchedReaders() override { return writer_.publication_matched_status().current_count(); }
    void write(int32_t id, int32_t val) override { writer_.write(T{id, val, kText}); }
    // By the handle of the instance: what the layer offers to remove an instance of a C++ value.
    void dispose(int32_t id) override { writer_.dispose_instance(writer_.lookup_instance(T{id, 0, ""})); }
    void unregister(int32_t id) override { writer_.unregister_instance(writer_.lookup_instance(T{id, 0, ""})); }

private:
    dds::topic::Topic<T> topic_;
    dds::pub::DataWriter<T> writer_;
};

// One of Cyclone's own entities, deleted once, by its owner.
class CEntity {
public:
    explicit CEntity(dds_entity_t handle) : handle_(handle) {}
    ~CEntity()
    {
        if (handle_ > 0) {
            (void)dds_delete(handle_);
        }
    }
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;
    dds_entity_t get() const { return handle_; }

private:
    dds_entity_t handle_;
};

template <typename T>
class PlainSender : public Sender {
    using CType = typename dds::topic::TopicTraits<T>::CType;

public:
    PlainSender(dds_entity_t topic, dds_entity_t writer) : topic_(topic), writer_(writer) {}

    int32_t matchedReaders() override
    {
        dds_publication_matched_status_t s{};
        EXPECT_EQ(dds_get_publication_matched_status(writer_.get(), &s), DDS_RETCODE_OK);
        return s.current_count;
    }
    void write(int32_t id, int32_t val) override
    {
        const CType sample = sampleOf(id, val);
        EXPECT_EQ(dds_write(writer_.get(), &sample), DDS_RETCODE_OK);
    }
    void dispose(int32_t id) override
    {
        const CType sample = sampleOf(id, 0);
        EXPECT_EQ(dds_dispose(writer_.get(), &sample), DDS_RETCODE_OK);
    }
    void unregister(int32_t id) override
    {
        const CType sample = sampleOf(id, 0);
        EXPECT_EQ(dds_unregister_instance(writer_.get(), &sample), DDS_RETCODE_OK);
    }

private:
    static CType sampleOf(int32_t id, int32_t val) { return CType{id, val, const_cast<char*>(kText)}; }

    CEntity topic_;  // deleted after the writer
    CEntity writer_;
};

template <typename T>
Creation createLayer(const Case& c, const dds::domain::DomainParticipant& participant,
                     const dds::pub::Publisher& publisher)
{
    std::optional<dds::topic::Topic<T>> topic;
    try {
        topic.emplace(participant, layerTopicOf(c), qosOf(c.topic));
    } catch (const dds::core::Exception& e) {
        return {Outcome::Stage::TopicRefused, e.code(), nullptr};
    }
    try {
        const dds::pub::DataWriter<T> writer(publisher, *topic, qosOf(c.writer));
        return {Outcome::Stage::Sent, DDS_RETCODE_OK, std::make_unique<LayerSender<T>>(*topic, writer)};
    } catch (const dds::core::Exception& e) {
        return {Outcome::Stage::WriterRefused, e.code(), nullptr};
    }
}

template <typename T>
Creation createPlain(const Case& c, dds_entity_t participant)
{
    const dds_entity_t topic = dds_create_topic(participant, dds::topic::TopicTraits<T>::descriptor(),
                                                plainTopicOf(c).c_str(), qosOf(c.topic).raw(), nullptr);
    if (topic < 0) {
        return {Outcome::Stage::TopicRefused, topic, nullptr};
    }
    const dds_entity_t writer = dds_create_writer(participant, topic, qosOf(c.writer).raw(), nullptr);
    if (writer < 0) {
        (void)dds_delete(topic);
        return {Outcome::Stage::WriterRefused, writer, nullptr};
    }
    return {Outcome::Stage::Sent, DDS_RETCODE_OK, std::make_unique<PlainSender<T>>(topic, writer)};
}

// The writers of both sides of a case, of its type.
template <typename T>
std::pair<Creation, Creation> createBoth(const Case& c, const dds::domain::DomainParticipant& participant,
                                         const dds::pub::Publisher& publisher, dds_entity_t plainParticipant)
{
    return {createLayer<T>(c, participant, publisher), createPlain<T>(c, plainParticipant)};
}

// Each topic of a case whose writers send, with its type, for the peer.
std::vector<std::string> peerArguments()
{
    std::vector<std::string> args;
    for (const Case& c : kCases) {
        if (c.expected.stage == Outcome::Stage::Sent) {
            for (const std::string& topic : {layerTopicOf(c), plainTopicOf(c)}) {
                args.push_back(nameOf(c.type));
                args.push_back(topic);
            }
        }
    }
    return args;
}

// What every case shares: one peer that reads all their topics, and the participants of both
// sides here.
struct Shared {
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::pub::Publisher publisher{participant};
    CEntity plainParticipant{
        dds_create_participant(static_cast<dds_domainid_t>(pelmo::test::testDomain()), nullptr, nullptr)};
    PeerProcess peer{"plainReader", peerArguments()};
};

// What the peer took of a topic, in order, without the topic's name.
std::vector<std::string> linesOf(const PeerProcess& peer, const std::string& topic)
{
    std::vector<std::string> lines;
    for (const std::string& line : peer.lines()) {
        if (line.rfind(topic + ' ', 0) == 0) {
            lines.push_back(line.substr(topic.size() + 1));
        }
    }
    return lines;
}

// The encapsulation identifier of a line of a sample that carries data; the lines of those that
// carry only a key show the reader's own form of the key, whatever the writer sent.
std::optional<std::string> encapsulationOf(const std::string& line)
{
    std::istringstream in(line);
    std::string kind;
    std::string state;
    std::string encapsulation;
    in >> kind >> state >> encapsulation;
    return kind == "data" ? std::optional<std::string>(encapsulation) : std::nullopt;
}

class WriterRepresentation : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { shared_ = std::make_unique<Shared>(); }
    static void TearDownTestSuite() { shared_.reset(); }

    static std::unique_ptr<Shared> shared_;
};

std::unique_ptr<Shared> WriterRepresentation::shared_;

TEST_P(WriterRepresentation, SendsWhatCyclonesOwnWriteSends)
{
    const Case& c = GetParam();
    PeerProcess& peer = shared_->peer;
    ASSERT_TRUE(peer.waitForLine("ready")) << "the peer made no readers";

    std::pair<Creation, Creation> both;
    switch (c.type) {
    case Extensibility::Final:
        both = createBoth<pelmo_test::FinalRecord>(c, shared_->participant, shared_->publisher,
                                                   shared_->plainParticipant.get());
        break;
    case Extensibility::Appendable:
        both = createBoth<pelmo_test::AppendableRecord>(c, shared_->participant, shared_->publisher,
                                                        shared_->plainParticipant.get());
        break;
    case Extensibility::Mutable:
        both = createBoth<pelmo_test::MutableRecord>(c, shared_->participant, shared_->publisher,
                                                     shared_->plainParticipant.get());
        break;
    }
    auto& [layer, plain] = both;
    ASSERT_EQ(plain.stage, c.expected.stage) << "Cyclone's own creations: " << dds_strretcode(plain.code);
    ASSERT_EQ(layer.stage, plain.stage) << "the layer: " << dds_strretcode(layer.code);
    EXPECT_EQ(layer.code, plain.code) << "the layer refused with " << dds_strretcode(layer.code)
                                      << ", Cyclone's own creation with " << dds_strretcode(plain.code);
    if (plain.stage != Outcome::Stage::Sent) {
        return;
    }
    ASSERT_TRUE(pelmo::test::waitUntil(
        [&] { return layer.sender->matchedReaders() == 1 && plain.sender->matchedReaders() == 1; }, 30s))
        << "the writers never matched the peer's readers";
    ASSERT_TRUE(peer.waitForLine("matched " + layerTopicOf(c)));
    ASSERT_TRUE(peer.waitForLine("matched " + plainTopicOf(c)));

    // The peer takes each send before the next goes: a dispose then never meets the write it
    // follows in one sample. And the unregistration is of a second instance: of a disposed one
    // that the reader has taken, it leaves the reader nothing to take.
    struct Step {
        const char* name;
        std::function<void(Sender&)> send;
    };
    const Step steps[] = {
        {"the write of instance 1", [](Sender& s) { s.write(1, 10); }},
        {"the dispose of instance 1", [](Sender& s) { s.dispose(1); }},
        {"the write of instance 2", [](Sender& s) { s.write(2, 20); }},
        {"the unregistration of instance 2", [](Sender& s) { s.unregister(2); }},
    };
    std::size_t taken = 0;
    for (const Step& step : steps) {
        step.send(*layer.sender);
        step.send(*plain.sender);
        ++taken;
        ASSERT_TRUE(pelmo::test::waitUntil([&] {
            return linesOf(peer, layerTopicOf(c)).size() >= taken && linesOf(peer, plainTopicOf(c)).size() >= taken;
        }, 30s)) << step.name << " never reached the peer through both writers";
    }

    const std::vector<std::string> fromLayer = linesOf(peer, layerTopicOf(c));
    const std::vector<std::string> fromPlain = linesOf(peer, plainTopicOf(c));
    for (const std::string& line : fromPlain) {
        const std::optional<std::string> encapsulation = encapsulationOf(line);
        EXPECT_TRUE(!encapsulation || *encapsulation == hexOf(c.expected.encapsulation))
            << "Cyclone's own write sent " << line << ", not encapsulation 0x" << hexOf(c.expected.encapsulation);
    }
    EXPECT_EQ(fromLayer, fromPlain) << "the layer's writer sent other bytes than Cyclone's own write, which sends "
                                       "encapsulation 0x"
                                    << hexOf(c.expected.encapsulation);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterRepresentation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

}  // namespace
