// Every value that the core's serialiser refuses, in every extensibility and at every depth, on
// every send of a writer: the call fails with a text that says where and what, nothing reaches
// a reader of another process, and the writer's next valid sample does.

#include "KitQos.hpp"

#include <RefusalTestTypes.h>

#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/core/Exception.hpp>
#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/topic/TypeSupport.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <iostream>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace pelmo_refusal {

// The C sample itself as the value, so that a test can put in it what no conversion would.
// Read back, it keeps only its key: the rest would point into the reader's memory.
template <typename CType>
struct Raw {
    CType c{};
};

template <typename CType>
std::ostream& operator<<(std::ostream& os, const Raw<CType>& r)
{
    return os << "[id: " << r.c.id << "]";
}

template <typename CType>
struct RawConversions {
    static void toC(const Raw<CType>& value, CType& sample, dds::topic::SampleScratch&) { sample = value.c; }
    static void fromC(const CType& sample, Raw<CType>& value)
    {
        value.c = CType{};
        value.c.id = sample.id;
    }
};

using Final = Raw<pelmo_refusal_FinalRecord>;
using Appendable = Raw<pelmo_refusal_AppendableRecord>;
using Mutable = Raw<pelmo_refusal_MutableRecord>;

// The final record with a descriptor that carries no type information, as idlc makes it
// without XTypes: its members have no names.
struct Unnamed : Final {};

const dds_topic_descriptor_t* unnamedDescriptor()
{
    const dds_topic_descriptor_t& f = pelmo_refusal_FinalRecord_desc;
    static const dds_topic_descriptor_t descriptor{
        f.m_size, f.m_align, f.m_flagset & ~DDS_TOPIC_XTYPES_METADATA, f.m_nkeys, f.m_typename, f.m_keys, f.m_nops,
        f.m_ops,  f.m_meta,  {},                                       {},        f.restrict_data_representation};
    return &descriptor;
}

}  // namespace pelmo_refusal

namespace dds::topic {

template <>
struct TopicTraits<pelmo_refusal::Final> : pelmo_refusal::RawConversions<pelmo_refusal_FinalRecord> {
    using CType = pelmo_refusal_FinalRecord;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_refusal_FinalRecord_desc; }
    static constexpr const char* typeName = "pelmo_refusal::FinalRecord";
};

template <>
struct TopicTraits<pelmo_refusal::Appendable> : pelmo_refusal::RawConversions<pelmo_refusal_AppendableRecord> {
    using CType = pelmo_refusal_AppendableRecord;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_refusal_AppendableRecord_desc; }
    static constexpr const char* typeName = "pelmo_refusal::AppendableRecord";
};

template <>
struct TopicTraits<pelmo_refusal::Mutable> : pelmo_refusal::RawConversions<pelmo_refusal_MutableRecord> {
    using CType = pelmo_refusal_MutableRecord;
    static const dds_topic_descriptor_t* descriptor() { return &pelmo_refusal_MutableRecord_desc; }
    static constexpr const char* typeName = "pelmo_refusal::MutableRecord";
};

template <>
struct TopicTraits<pelmo_refusal::Unnamed> : pelmo_refusal::RawConversions<pelmo_refusal_FinalRecord> {
    using CType = pelmo_refusal_FinalRecord;
    static const dds_topic_descriptor_t* descriptor() { return pelmo_refusal::unnamedDescriptor(); }
    static constexpr const char* typeName = "pelmo_refusal::FinalRecord";
};

}  // namespace dds::topic

namespace {

using pelmo_refusal::Appendable;
using pelmo_refusal::Final;
using pelmo_refusal::Mutable;

// The id that ends the peer's reading of a topic.
constexpr int32_t kLast = 9999;

struct Endpoints {
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
    dds::core::Qos qos = pelmo::test::kitEntityQos(false);
};

template <typename T>
struct PeerReader {
    PeerReader(Endpoints& e, const char* name) : topic(e.participant, name, e.qos), reader(e.subscriber, topic, e.qos)
    {
    }

    // Prints what it takes, and each instance's disposal once: as a sample of its own where the
    // instance's samples had been taken before it came, else on the samples still held.
    // True once the last id has come.
    bool print(const char* name)
    {
        for (const auto& s : reader.take()) {
            const int32_t id = s.data().c.id;
            if (s.info().valid()) {
                std::cout << name << " got " << id << std::endl;
                isDone = isDone || id == kLast;
            }
            if (s.info().state().instance_state() == dds::sub::status::InstanceState::not_alive_disposed() &&
                ended.insert(id).second) {
                std::cout << name << " ended " << id << std::endl;
            }
        }
        return isDone;
    }

    dds::topic::Topic<T> topic;
    dds::sub::DataReader<T> reader;
    bool isDone = false;
    std::set<int32_t> ended;
};

}  // namespace

// Reads the three records' topics and prints every sample until the last id of each has come.
PELMO_PEER_ROLE(recordReader)
{
    Endpoints e;
    PeerReader<Final> finals(e, "Finals");
    PeerReader<Appendable> appendables(e, "Appendables");
    PeerReader<Mutable> mutables(e, "Mutables");
    if (pelmo::test::waitUntil([&] {
            return finals.reader.subscription_matched_status().current_count() > 0 &&
                   appendables.reader.subscription_matched_status().current_count() > 0 &&
                   mutables.reader.subscription_matched_status().current_count() > 0;
        })) {
        std::cout << "matched" << std::endl;
    }
    const bool done = pelmo::test::waitUntil(
        [&] {
            const bool f = finals.print("final");
            const bool a = appendables.print("appendable");
            const bool m = mutables.print("mutable");
            return f && a && m;
        },
        std::chrono::seconds(60));
    return done ? 0 : 1;
}

namespace {

// What a row puts in one of the checked values of a record's inner structure, or of the record
// itself, and what the refusal says of it.
struct Kind {
    const char* name;
    const char* member;
    const char* what;
};

const Kind kKinds[] = {
    {"boolean", "flag", "a boolean byte of 2, neither 0 nor 1"},
    {"enumeration", "shade", "an enumeration value of 7 without an enumerator (the last is 1)"},
    {"bitmask", "flags", "a bitmask value of 128, with bits outside the bitmask"},
    {"bound", "one", "a sequence of 2 elements, over its bound of 1"},
};

const int32_t kTwo[] = {1, 2};

template <typename Inner>
void spoil(Inner& inner, const Kind& kind)
{
    const std::string name = kind.name;
    if (name == "boolean") {
        reinterpret_cast<uint8_t&>(inner.flag) = 2;
    } else if (name == "enumeration") {
        inner.shade = static_cast<decltype(inner.shade)>(7);
    } else if (name == "bitmask") {
        inner.flags = 0x80;
    } else {
        inner.one._length = 2;
        inner.one._maximum = 2;
        inner.one._buffer = const_cast<int32_t*>(kTwo);
    }
}

// Where in the record a row puts its value: the record holds the inner structure's members
// itself too.
struct Place {
    const char* name;
    const char* path;
};

const Place kPlaces[] = {
    {"top", ""},
    {"nested", "inner."},
    {"sequence", "list[1]."},
    {"array", "pair[1]."},
    {"enumeration union", "pick.dark."},
    {"boolean union", "toggle.on."},
};

template <typename Record>
struct Spoiled {
    Record record;
    // What the record's sequence of inner structures points to.
    std::vector<std::remove_pointer_t<decltype(Record{}.c.list._buffer)>> list;
};

template <typename T>
void spoilAt(Spoiled<T>& s, const Place& place, const Kind& kind)
{
    auto& c = s.record.c;
    const std::string name = place.name;
    if (name == "top") {
        spoil(c, kind);
    } else if (name == "nested") {
        spoil(c.inner, kind);
    } else if (name == "sequence") {
        s.list.resize(2);
        spoil(s.list[1], kind);
        c.list._length = c.list._maximum = 2;
        c.list._buffer = s.list.data();
    } else if (name == "array") {
        spoil(c.pair[1], kind);
    } else if (name == "enumeration union") {
        c.pick._d = static_cast<decltype(c.pick._d)>(1);
        spoil(c.pick._u.dark, kind);
    } else {
        c.toggle._d = true;
        spoil(c.toggle._u.on, kind);
    }
}

struct Row {
    std::string name;
    std::string text;
    std::function<void(Spoiled<Final>&)> spoilFinal;
    std::function<void(Spoiled<Appendable>&)> spoilAppendable;
    std::function<void(Spoiled<Mutable>&)> spoilMutable;
};

std::vector<Row> rows()
{
    std::vector<Row> rows;
    for (const Place& place : kPlaces) {
        for (const Kind& kind : kKinds) {
            rows.push_back(Row{std::string(kind.name) + " at " + place.name,
                               std::string(place.path) + kind.member + " holds " + kind.what,
                               [&](Spoiled<Final>& s) { spoilAt(s, place, kind); },
                               [&](Spoiled<Appendable>& s) { spoilAt(s, place, kind); },
                               [&](Spoiled<Mutable>& s) { spoilAt(s, place, kind); }});
        }
    }
    const auto enumeration = [](auto& s) { s.record.c.pick._d = static_cast<decltype(s.record.c.pick._d)>(5); };
    const auto boolean = [](auto& s) { reinterpret_cast<uint8_t&>(s.record.c.toggle._d) = 3; };
    rows.push_back(Row{"enumeration discriminant",
                       "the discriminant of pick holds an enumeration value of 5 without an enumerator (the last is 1)",
                       enumeration, enumeration, enumeration});
    rows.push_back(Row{"boolean discriminant", "the discriminant of toggle holds a boolean byte of 3, neither 0 nor 1",
                       boolean, boolean, boolean});
    return rows;
}

class SerialiserRefusal : public ::testing::Test, protected Endpoints {
protected:
    template <typename T>
    struct Writer {
        Writer(Endpoints& e, const char* name) : topic(e.participant, name, e.qos), writer(e.publisher, topic, e.qos) {}
        dds::topic::Topic<T> topic;
        dds::pub::DataWriter<T> writer;
    };

    // Each send of the spoiled record is refused with the row's text; each valid one goes out,
    // and the peer is told which.
    template <typename T>
    void sendRow(Writer<T>& w, const Row& row, int32_t id, const std::function<void(Spoiled<T>&)>& spoilIt,
                 const std::string& prefix, std::vector<std::string>& expected)
    {
        Spoiled<T> spoiled;
        spoiled.record.c.id = id;
        spoilIt(spoiled);
        const std::string text =
            std::string(dds::topic::TopicTraits<T>::typeName) + ": " + row.text + ", which the serialiser refuses";
        const auto expectRefused = [&](const char* send, const std::function<void()>& call) {
            try {
                call();
                ADD_FAILURE() << row.name << ": " << send << " of " << text << " went out";
            } catch (const dds::core::Exception& e) {
                EXPECT_EQ(e.code(), DDS_RETCODE_BAD_PARAMETER) << row.name << ": " << send;
                EXPECT_NE(std::string(e.what()).find(text), std::string::npos)
                    << row.name << ": " << send << " says " << e.what() << ", not " << text;
            }
        };
        expectRefused("write", [&] { w.writer.write(spoiled.record); });
        expectRefused("write of a value", [&] {
            w.writer.core()->writeValue(dds::topic::typeSupport<T>(), &spoiled.record);
        });
        EXPECT_TRUE(w.writer.lookup_instance(spoiled.record).is_nil()) << row.name << ": a refused write holds nothing";

        // Held now: a lookup registers the instance, a removal disposes and unregisters it.
        T valid;
        valid.c.id = id;
        w.writer.write(valid);
        expected.push_back(prefix + " got " + std::to_string(id));
        expectRefused("lookup", [&] { (void)w.writer.lookup_instance(spoiled.record); });
        expectRefused("removal", [&] {
            (void)w.writer.core()->removeValue(dds::topic::typeSupport<T>(), &spoiled.record);
        });
    }
};

TEST_F(SerialiserRefusal, EachRefusedSampleFailsItsSendAndReachesNoReaderOfAnotherProcess)
{
    pelmo::test::PeerProcess peer("recordReader");
    Writer<Final> finals(*this, "Finals");
    Writer<Appendable> appendables(*this, "Appendables");
    Writer<Mutable> mutables(*this, "Mutables");
    ASSERT_TRUE(peer.waitForLine("matched"));
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        return finals.writer.publication_matched_status().current_count() == 1 &&
               appendables.writer.publication_matched_status().current_count() == 1 &&
               mutables.writer.publication_matched_status().current_count() == 1;
    }));

    std::vector<std::string> expected{"matched"};
    std::vector<std::string> expectedAppendable;
    std::vector<std::string> expectedMutable;
    int32_t id = 0;
    for (const Row& row : rows()) {
        ++id;
        sendRow(finals, row, id, row.spoilFinal, "final", expected);
        sendRow(appendables, row, id, row.spoilAppendable, "appendable", expectedAppendable);
        sendRow(mutables, row, id, row.spoilMutable, "mutable", expectedMutable);
    }
    // The instances the rows hold are removed by their handles, with the key the core keeps:
    // that sample is never refused.
    const auto removeFirst = [](auto& w, auto value, const std::string& prefix, std::vector<std::string>& lines) {
        value.c.id = 1;
        const dds::core::InstanceHandle handle = w.writer.lookup_instance(value);
        ASSERT_FALSE(handle.is_nil());
        w.writer.dispose_instance(handle);
        lines.push_back(prefix + " ended 1");
        value.c.id = kLast;
        w.writer.write(value);
        lines.push_back(prefix + " got " + std::to_string(kLast));
    };
    removeFirst(finals, Final{}, "final", expected);
    removeFirst(appendables, Appendable{}, "appendable", expectedAppendable);
    removeFirst(mutables, Mutable{}, "mutable", expectedMutable);

    ASSERT_EQ(peer.waitForExit(std::chrono::seconds(60)), 0);
    // Each topic's samples in order, and its disposals; the topics' lines interleave as the
    // peer took them, and a disposal that came while the instance's sample was still held is
    // told beside that sample.
    std::map<std::string, std::vector<std::string>> got, ended;
    for (const std::string& line : peer.lines()) {
        const std::string topic = line.substr(0, line.find(' '));
        (line.find(" ended ") != std::string::npos ? ended : got)[topic].push_back(line);
    }
    const auto split = [](const std::vector<std::string>& lines, bool isEnd) {
        std::vector<std::string> kept;
        for (const std::string& line : lines) {
            if ((line.find(" ended ") != std::string::npos) == isEnd) {
                kept.push_back(line);
            }
        }
        return kept;
    };
    got["final"].insert(got["final"].begin(), got["matched"].begin(), got["matched"].end());
    EXPECT_EQ(got["final"], split(expected, false));
    EXPECT_EQ(got["appendable"], split(expectedAppendable, false));
    EXPECT_EQ(got["mutable"], split(expectedMutable, false));
    EXPECT_EQ(ended["final"], split(expected, true));
    EXPECT_EQ(ended["appendable"], split(expectedAppendable, true));
    EXPECT_EQ(ended["mutable"], split(expectedMutable, true));
}

// A record whose checked values all hold what the serialiser takes goes out whole, also with
// its unions on their other cases: the check refuses nothing that the serialiser would take.
TEST_F(SerialiserRefusal, ValidValuesEverywhereAreSent)
{
    Writer<Mutable> w(*this, "ValidMutables");
    dds::sub::DataReader<Mutable> reader(subscriber, w.topic, qos);
    Spoiled<Mutable> valid;
    auto& c = valid.record.c;
    c.id = 5;
    c.flag = true;
    c.shade = pelmo_refusal_Dark;
    c.flags = 0x3;
    c.one._length = c.one._maximum = 1;
    c.one._buffer = const_cast<int32_t*>(kTwo);
    valid.list.resize(3);
    valid.list[2].flags = 0x1;
    c.list._length = c.list._maximum = 3;
    c.list._buffer = valid.list.data();
    c.pair[1].shade = pelmo_refusal_Dark;
    c.pick._d = pelmo_refusal_Dark;
    c.pick._u.dark.flag = true;
    c.toggle._d = false;
    c.toggle._u.off = 7;
    w.writer.write(valid.record);
    std::vector<int32_t> ids;
    ASSERT_TRUE(pelmo::test::waitUntil([&] {
        for (const auto& s : reader.take()) {
            ids.push_back(s.data().c.id);
        }
        return !ids.empty();
    }));
    EXPECT_EQ(ids, std::vector<int32_t>{5});
}

}  // namespace

namespace {

// Without the type information, the refusal names each member by its place in its structure.
TEST_F(SerialiserRefusal, MembersWithoutNamesAreNamedByTheirPlaces)
{
    dds::topic::Topic<pelmo_refusal::Unnamed> topic(participant, "Unnamed", qos);
    dds::pub::DataWriter<pelmo_refusal::Unnamed> writer(publisher, topic, qos);
    std::vector<pelmo_refusal_FinalInner> list(2);
    list[1].one._length = list[1].one._maximum = 2;
    list[1].one._buffer = const_cast<int32_t*>(kTwo);
    pelmo_refusal::Unnamed value;
    value.c.list._length = value.c.list._maximum = 2;
    value.c.list._buffer = list.data();
    try {
        writer.write(value);
        ADD_FAILURE() << "a sequence over its bound went out";
    } catch (const dds::core::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("pelmo_refusal::FinalRecord: member 7, element 1, member 4 holds a "
                                             "sequence of 2 elements, over its bound of 1"),
                  std::string::npos)
            << e.what();
    }
    value.c.list = {};
    writer.write(value);
}

}  // namespace
