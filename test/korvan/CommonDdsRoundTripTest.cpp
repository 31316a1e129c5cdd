// Interface value -> topic twin -> DDS on loopback -> topic twin -> interface value. A value
// twin is nested and never a topic of its own, so each travels in a command of the test
// module that carries it.

#include "BoundRefusal.hpp"
#include "CommonSamples.hpp"

#include "korvan/convert/Common.hpp"
#include "korvan/convert/TestCarrier.hpp"
#include "korvan/dds/vendor/CommonTypesTraits.hpp"
#include "korvan/dds/vendor/TestCarrierTraits.hpp"

#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kt = korvan::test;
using namespace M_Common;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// The command that carries each value twin; declared only, for the type.
namespace carried = VendorData::M_TestCarrier::IService;
// Overload resolution picks the command from the value type, so a Link of TimeType carries
// CmdCarryTime. The call stands only inside decltype and is never evaluated, hence no bodies. A
// further value type needs its own declaration here before link() or roundTrip() accepts it.
carried::CmdCarryPosition carrierOf(const PositionType&);
carried::CmdCarryMultiPosition carrierOf(const MultiPositionType&);
carried::CmdCarryOperationStatus carrierOf(const OperationStatusType&);
carried::CmdCarryLinearVelocitySelection carrierOf(const LinearVelocitySelectionType&);
carried::CmdCarryCoordinateTransformation carrierOf(const CoordinateTransformationType&);
carried::CmdCarryObjectDimensions carrierOf(const ObjectDimensionsType&);
carried::CmdCarryImage carrierOf(const ImageType&);
carried::CmdCarryEncryption carrierOf(const EncryptionType&);
carried::CmdCarryUtc carrierOf(const UtcType&);
carried::CmdCarryTime carrierOf(const TimeType&);
carried::CmdCarryProperty carrierOf(const PropertyType&);
carried::CmdCarryColourStyle carrierOf(const ColourStyleType&);
carried::CmdCarryCarrier carrierOf(const M_TestCarrier::CarrierType&);

// Topic, reader and writer share this one set of policies, so their requested and offered values
// agree and they can match.
dds::core::Qos topicQos()
{
    using namespace dds::core::policy;
    dds::core::Qos qos;
    // Reliable delivery with a keep-all history is what lets the tests compare whole lists: with
    // keep-last, a later value of the same instance could push out an earlier one before the
    // reader takes it. Volatile durability means that a reader gets nothing written before it was
    // matched, which is why Link waits for the match.
    qos << DataRepresentation({DataRepresentationId::XCDR2})
        << TypeConsistencyEnforcement(TypeConsistencyKind::AllowTypeCoercion, true, true, false, false, false)
        << Reliability::Reliable(dds::core::Duration::infinite()) << History::KeepAll() << Durability::Volatile();
    return qos;
}

// The fixture is built anew for every test, with its own participant, publisher and subscriber. A
// Link refers to these, so it has to end before the fixture does; as a local of a test or of
// roundTrip() it does.
class CommonOverDds : public ::testing::Test {
protected:
    // A matched writer and reader of the command that carries the twin of I, on a topic of
    // their own.
    template <typename I>
    struct Link {
        using Carrier = decltype(carrierOf(std::declval<I>()));
        // Members are initialised in the order of declaration, and the reader and writer are made
        // from the topic, so the topic must stay first.
        dds::topic::Topic<Carrier> topic;
        dds::sub::DataReader<Carrier> reader;
        dds::pub::DataWriter<Carrier> writer;

        Link(CommonOverDds& f, const std::string& name)
            : topic(f.participant, name, f.qos), reader(f.subscriber, topic, f.qos), writer(f.publisher, topic, f.qos)
        {
            // Waits until the writer sees a reader. Without this, the first samples could be
            // written too early and never arrive. A failed wait is recorded, but the test goes on.
            EXPECT_TRUE(pelmo::test::waitUntil([&] { return writer.publication_matched_status().current_count() > 0; }));
        }

        // Conversion and construction of the command come first. An exception from them or from
        // write() passes to the caller, which the bound test relies on.
        void send(const I& value) { writer.write(Carrier("", rmodel2vendor(value))); }

        // Collects until at least count values are there. The result of the wait is not checked,
        // so the list may be shorter, and one take() may bring more than asked for. Callers
        // therefore check the size or compare the whole list.
        std::vector<I> receive(std::size_t count)
        {
            std::vector<I> received;
            pelmo::test::waitUntil([&] {
                // take() removes the samples from the reader, so a later poll does not deliver
                // them twice; values from earlier polls stay in received.
                for (const auto& sample : reader.take()) {
                    received.push_back(vendor2rmodel(sample.data().Value()));
                }
                return received.size() >= count;
            });
            return received;
        }
    };

    template <typename I>
    Link<I> link()
    {
        // The counter is raised before use, giving korvan_test_1, korvan_test_2 and so on. Two
        // links within one test thus never share a topic, even when they carry different types.
        return Link<I>(*this, "korvan_test_" + std::to_string(++topics_));
    }

    // Sends every value and returns what arrived, converted back.
    template <typename I>
    std::vector<I> roundTrip(const std::vector<I>& values)
    {
        // One fresh link serves the whole list, so leftovers from another case cannot mix in.
        auto l = link<I>();
        for (const I& value : values) {
            l.send(value);
        }
        return l.receive(values.size());
    }

    // The publisher and subscriber below are made from the participant, so it must be declared
    // before them; it is then also destroyed after them.
    dds::domain::DomainParticipant participant{static_cast<uint32_t>(pelmo::test::testDomain())};
    dds::pub::Publisher publisher{participant};
    dds::sub::Subscriber subscriber{participant};
    dds::core::Qos qos = topicQos();

private:
    int topics_ = 0;
};


}  // namespace

TEST_F(CommonOverDds, ValuesArriveEqual)
{
    struct Case {
        const char* what;
        std::function<bool()> arrivesEqual;
    };
    // Takes one or more values of one type and sends them over a single link. Comparing the
    // vectors checks number and order too: a lost, doubled or swapped sample makes it false.
    auto same = [this](auto... values) {
        using I = std::common_type_t<decltype(values)...>;
        const std::vector<I> sent{values...};
        return roundTrip(sent) == sent;
    };
    const Case cases[] = {
        {"positions with optionals full and empty", [&] { return same(kt::fullPosition(), PositionType()); }},
        {"a list of 1000 positions", [&] { return same(kt::multiPosition(1000)); }},
        {"nested lists of modes and faults", [&] { return same(kt::fullOperationStatus(), OperationStatusType()); }},
        {"selection with two automatic values", [&] { return same(kt::fullLinearVelocitySelection()); }},
        {"transformation matrix", [&] { return same(kt::fullTransformation()); }},
        {"object dimensions with ragged uncertainty", [&] { return same(kt::fullObjectDimensions()); }},
        {"image bytes", [&] { return same(kt::pngImage(), ImageType()); }},
        {"encryption bytes", [&] { return same(kt::encryption()); }},
        {"utc", [&] { return same(kt::fullUtc(), UtcType()); }},
        {"time beyond one second", [&] { return same(TimeType(-1, 1500000000), TimeType(INT64_MIN, INT32_MAX)); }},
        {"bounded string of 255, nested sequence, bytes and flags",
         [&] { return same(kt::carrier(std::string(255, 'b')), kt::carrier(""), M_TestCarrier::CarrierType()); }},
    };
    for (const Case& c : cases) {
        // A refused value or a DDS error throws out of the case. Caught here, it is reported under
        // the name of the case and the remaining cases still run.
        try {
            EXPECT_TRUE(c.arrivesEqual()) << c.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

TEST_F(CommonOverDds, EnumerationWithoutEnumeratorArrivesAsValueZero)
{
    // In memory the value 9 would survive conversion, but on the way through DDS it becomes 0,
    // which is Undefined for this enumeration. The other members must arrive untouched.
    const auto received = roundTrip(std::vector<PropertyType>{PropertyType("p", "", {}, {}, static_cast<PropertyAccessKind::Type>(9))});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], PropertyType("p", "", {}, {}, PropertyAccessKind::Undefined));

    // The same rule inside an optional: 7 becomes the enumerator with value zero, here
    // Black_White, and the optional stays filled instead of turning empty.
    const auto styles = roundTrip(std::vector<ColourStyleType>{
        ColourStyleType({static_cast<ColourScheme::Type>(7)}, {}, {}, {}, {})});
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].ColourScheme, ColourSchemeOptionalType{ColourScheme::Black_White});
}

TEST_F(CommonOverDds, ValueBeyondABoundIsNotSent)
{
    // One link is used for the refused and the accepted value, so the test also shows that the
    // writer still works after a refusal.
    auto carriers = link<M_TestCarrier::CarrierType>();
    EXPECT_EQ(kt::lengthErrorOf([&] { carriers.send(kt::carrier(std::string(256, 'b'))); }),
              "VendorData::M_TestCarrier::CarrierType: Label of 256 characters exceeds its bound of 255");
    // A marker sent after the refusal. If the long label had gone out after all, it would have
    // been received ahead of "after" and the checks on size and first label would fail.
    carriers.send(kt::carrier("after"));
    const auto arrived = carriers.receive(1);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].Label, "after");

    // an optional holds one element on the wire, also deep inside a sample
    auto positions = link<PositionType>();
    // The sample already holds one timestamp, so the added one makes two, over the bound of 1. In
    // the interface value an optional is a list and accepts this; only sending refuses it.
    PositionType twoTimes = kt::fullPosition();
    twoTimes.Timestamp.push_back(TimeType(1, 1));
    PositionType twoUncertainties;
    twoUncertainties.Uncertainty = {UncertaintyType(), UncertaintyType()};
    EXPECT_EQ(kt::lengthErrorOf([&] { positions.send(twoTimes); }),
              kt::overBound("VendorData::M_Common::PositionType", "Timestamp", 2, 1));
    EXPECT_EQ(kt::lengthErrorOf([&] { positions.send(twoUncertainties); }),
              kt::overBound("VendorData::M_Common::PositionType", "Uncertainty", 2, 1));
    positions.send(PositionType());
    // As above, the default position must be the first and only arrival, which shows that neither
    // refused position reached the reader.
    const auto received = positions.receive(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], PositionType());
}
