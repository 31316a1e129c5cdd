/*
 * Runs twin values through the C structures that DDS reads and writes, using TopicTraits directly:
 * toC fills a C sample with the help of a scratch object, and fromC reads it back into a twin. The
 * tests check that values survive this, that a reused twin keeps nothing from its last sample,
 * that values over a bound are refused, and that enumeration values without an enumerator become
 * zero. The last ones compare type names, descriptors and member ids with what the generated C
 * descriptors hold.
 */
#include "BoundRefusal.hpp"
#include "CommonSamples.hpp"
#include "TypeObjects.hpp"

#include "korvan/convert/Common.hpp"
#include "korvan/convert/TestCarrier.hpp"
#include "korvan/dds/vendor/CommonTypesTraits.hpp"
#include "korvan/dds/vendor/TestCarrierTraits.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace kt = korvan::test;
namespace vc = VendorData::M_Common;
using korvan::test::memberIds;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// Twin -> C sample -> twin, the way a writer and a reader use the traits, without DDS between.
template <typename T>
T throughSample(const T& value)
{
    using Traits = dds::topic::TopicTraits<T>;
    // Handed to toC together with the sample and kept alive until fromC is done, so that anything
    // the sample refers to in it is still there when it is read.
    dds::topic::SampleScratch scratch;
    // The braces zero the C structure; without them its pointers and lengths would start out
    // undefined.
    typename Traits::CType sample{};
    Traits::toC(value, sample, scratch);
    T back;
    Traits::fromC(sample, back);
    return back;
}

// T is the twin type, not the interface type, so callers convert with rmodel2vendor first. An
// exception from toC passes through.
template <typename T>
bool survives(const T& value)
{
    return throughSample(value) == value;
}

// A reader fills the same value sample after sample: from `first`'s sample and then from
// `second`'s, it must hold `second` alone, nothing left over from `first`.
template <typename T>
bool refillsTo(const T& first, const T& second)
{
    using Traits = dds::topic::TopicTraits<T>;
    // Declared outside the loop on purpose: the second pass must overwrite what the first left
    // behind.
    T value;
    for (const T* written : {&first, &second}) {
        // Scratch and sample end with each pass, before the final comparison. The value must
        // therefore own its data; a pointer kept into either would dangle by then.
        dds::topic::SampleScratch scratch;
        typename Traits::CType sample{};
        Traits::toC(*written, sample, scratch);
        Traits::fromC(sample, value);
    }
    return value == second;
}


}  // namespace

TEST(CSample, TwinsSurviveTheirCSample)
{
    struct Case {
        const char* what;
        std::function<bool()> check;
    };
    // A label of 255 characters is the longest its bound allows, the counterpart to the 256 that
    // another test expects to be refused.
    const Case cases[] = {
        {"position", [] { return survives(rmodel2vendor(kt::fullPosition())); }},
        {"operation status", [] { return survives(rmodel2vendor(kt::fullOperationStatus())); }},
        {"selection", [] { return survives(rmodel2vendor(kt::fullLinearVelocitySelection())); }},
        {"transformation", [] { return survives(rmodel2vendor(kt::fullTransformation())); }},
        {"image bytes", [] { return survives(rmodel2vendor(kt::pngImage())); }},
        {"encryption", [] { return survives(rmodel2vendor(kt::encryption())); }},
        {"1000 positions", [] { return survives(rmodel2vendor(kt::multiPosition(1000))); }},
        {"default values", [] { return survives(vc::PositionType()) && survives(vc::UtcType()); }},
        {"bounded string, nested sequence, bytes, bools", [] { return survives(rmodel2vendor(kt::carrier("label"))); }},
        {"bounded string of 255 characters", [] { return survives(rmodel2vendor(kt::carrier(std::string(255, 'x')))); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.check()) << c.what;
    }
}

TEST(CSample, AValueRefilledFromAnotherSampleHoldsThatSampleAlone)
{
    struct Case {
        const char* what;
        std::function<bool()> check;
    };
    // The pairs aim at storage that is reused: a list that shrinks from 1000 to 3 must drop 997
    // elements, and one that grows must fill the new ones. Labels "alpha" and "omega" have equal
    // length, so a check of length alone would wrongly keep the old text. Pairs ending in defaults
    // or an empty label show that absent content clears the old.
    const Case cases[] = {
        {"1000 positions, then 3", [] { return refillsTo(rmodel2vendor(kt::multiPosition(1000)), rmodel2vendor(kt::multiPosition(3))); }},
        {"3 positions, then 1000", [] { return refillsTo(rmodel2vendor(kt::multiPosition(3)), rmodel2vendor(kt::multiPosition(1000))); }},
        {"full position, then defaults", [] { return refillsTo(rmodel2vendor(kt::fullPosition()), vc::PositionType()); }},
        {"long label, nested lists and bools, then a short label",
         [] { return refillsTo(rmodel2vendor(kt::carrier(std::string(200, 'x'))), rmodel2vendor(kt::carrier("y"))); }},
        {"a label, then another of the same length",
         [] { return refillsTo(rmodel2vendor(kt::carrier("alpha")), rmodel2vendor(kt::carrier("omega"))); }},
        {"a label, then the same label", [] { return refillsTo(rmodel2vendor(kt::carrier("same")), rmodel2vendor(kt::carrier("same"))); }},
        {"a label, then an empty one", [] { return refillsTo(rmodel2vendor(kt::carrier("label")), rmodel2vendor(kt::carrier(""))); }},
        {"carrier, then defaults",
         [] { return refillsTo(rmodel2vendor(kt::carrier("label")), VendorData::M_TestCarrier::CarrierType()); }},
        {"image bytes, then defaults",
         [] { return refillsTo(rmodel2vendor(kt::pngImage()), decltype(rmodel2vendor(kt::pngImage()))()); }},
        {"encryption, then defaults",
         [] { return refillsTo(rmodel2vendor(kt::encryption()), decltype(rmodel2vendor(kt::encryption()))()); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.check()) << c.what;
    }
}

// A value over a bound of its type is refused before the C sample holds it, naming the type
// that holds the member, the member and the bound, also deep inside another structure.
TEST(CSample, ValuesBeyondTheirBoundsAreRefusedNamingTypeMemberAndBound)
{
    // Returns the text of the refusal and drops the converted value. The generic parameter lets
    // one lambda serve the different twin types below.
    const auto refusalOf = [](const auto& value) { return kt::lengthErrorOf([&] { throughSample(value); }); };
    vc::ColourStyleType style;
    // Two schemes in an optional, which holds at most one. The twin itself accepts them; the
    // refusal comes from toC.
    style.ColourScheme({vc::ColourScheme::Type::HSL, vc::ColourScheme::Type::RGB});
    auto deep = rmodel2vendor(kt::carrier("deep"));
    // The fault sits one level down, in the Position of a carrier. The message must name
    // PositionType, which holds Timestamp, and not the carrier that was passed in.
    deep.Position().Timestamp({vc::TimeType(1, 0), vc::TimeType(2, 0)});
    struct Case {
        const char* what;
        std::string refusal;
        std::string expected;
    };
    // Unlike the tables above, this one holds finished strings: the refusals happen while the
    // array is built, so style and deep must be complete before this point.
    const Case cases[] = {
        {"a bounded string", refusalOf(rmodel2vendor(kt::carrier(std::string(256, 'x')))),
         "VendorData::M_TestCarrier::CarrierType: Label of 256 characters exceeds its bound of 255"},
        {"an optional of enumerations", refusalOf(style),
         kt::overBound("VendorData::M_Common::ColourStyleType", "ColourScheme", 2, 1)},
        {"an optional of a nested structure", refusalOf(deep),
         kt::overBound("VendorData::M_Common::PositionType", "Timestamp", 2, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.refusal, c.expected) << c.what;
    }
}

TEST(CSample, EnumerationWithoutEnumeratorIsWrittenAsValueZero)
{
    vc::PropertyType property;
    // The cast puts 9 into the twin, which stores it as it is; only writing the C sample replaces
    // it by zero.
    property.AccessMode(static_cast<vc::PropertyAccessKind::Type>(9));
    EXPECT_EQ(throughSample(property).AccessMode(), vc::PropertyAccessKind::Type::Undefined);

    // also as the element of an optional
    using Scheme = vc::ColourScheme::Type;
    // HSL is the control and must stay as it is. 7 and -1 lie above and below the enumerators, so
    // a check of the upper end alone would let -1 through.
    for (const auto& [sent, written] : {std::pair{Scheme::HSL, Scheme::HSL},
                                        std::pair{static_cast<Scheme>(7), Scheme::Black_White},
                                        std::pair{static_cast<Scheme>(-1), Scheme::Black_White}}) {
        // Made anew for each pass, so a scheme from the pass before cannot stand in for the
        // expected one.
        vc::ColourStyleType style;
        style.ColourScheme({sent});
        EXPECT_EQ(throughSample(style).ColourScheme(), vc::ColourSchemeOptionalType{written});
    }
}

TEST(CSample, KeyOnlySampleStringsReadAsEmpty)
{
    // Zeroed and not filled by toC, so the string pointers are null, as in a sample that carries
    // only its key. Reading them as C strings without a check would crash.
    VendorData_M_Common_PropertyType sample{};
    // Every member starts with something other than its default, so one that fromC skipped would
    // show up in the comparison with an empty property.
    vc::PropertyType value("stale", "stale", {1}, {1}, vc::PropertyAccessKind::Type::Read_Only);
    dds::topic::TopicTraits<vc::PropertyType>::fromC(sample, value);
    EXPECT_EQ(value, vc::PropertyType());
}

// Tells at compile time whether a traits class offers descriptor(). This general form answers no,
// and is chosen when the call below does not compile.
template <typename Traits, typename = void>
struct HasDescriptor : std::false_type {};
// Preferred whenever Traits::descriptor() is a valid expression, since void_t then yields void and
// matches the default argument. The function is not called.
template <typename Traits>
struct HasDescriptor<Traits, std::void_t<decltype(Traits::descriptor())>> : std::true_type {};

TEST(CSample, TraitsNameTheTypeAsIdlcRegistersIt)
{
    using Traits = dds::topic::TopicTraits<vc::PropertyType>;
    EXPECT_STREQ(Traits::typeName, "VendorData::M_Common::PropertyType");
    // a value twin is nested and never a topic: only the command that carries it has a descriptor
    static_assert(!HasDescriptor<Traits>::value);
    using Carrier = dds::topic::TopicTraits<VendorData::M_TestCarrier::IService::CmdCarryProperty>;
    static_assert(HasDescriptor<Carrier>::value);
    // Compares the name in the traits with the one in the generated descriptor. They are separate
    // strings, so nothing but this check ties them together.
    EXPECT_STREQ(Carrier::descriptor()->m_typename, Carrier::typeName);
}

// The ids are compared with fixed numbers, so renaming a member or switching to ids counted in
// order makes this fail. Ids identify members on the wire, so such a change would break exchange
// with programs built from the earlier types. A hashed id has 28 bits, which is why the first hex
// digit is 0 throughout.
TEST(MemberIds, AreHashedFromTheMemberNames)
{
    // A value twin has no descriptor of its own, so its ids are looked up by type name in the
    // descriptor of the command that carries it.
    const auto property = memberIds(VendorData_M_TestCarrier_IService_CmdCarryProperty_desc,
                                    "VendorData::M_Common::PropertyType",
                                    {"Name", "StrValue", "DoubleValue", "LongValue", "AccessMode"});
    EXPECT_EQ(property.at("Name"), 0x0730EE49u);
    EXPECT_EQ(property.at("StrValue"), 0x07DD31CFu);
    EXPECT_EQ(property.at("DoubleValue"), 0x0CE02929u);
    EXPECT_EQ(property.at("LongValue"), 0x096FAC71u);
    EXPECT_EQ(property.at("AccessMode"), 0x007E0704u);

    const auto time = memberIds(VendorData_M_TestCarrier_IService_CmdCarryTime_desc, "VendorData::M_Common::TimeType",
                                {"Seconds", "Nanoseconds"});
    EXPECT_EQ(time.at("Seconds"), 0x07A8198Fu);
    EXPECT_EQ(time.at("Nanoseconds"), 0x0A0BA0FBu);

    // the same name has the same id in every structure
    const auto mode = memberIds(VendorData_M_TestCarrier_IService_CmdCarryOperationStatus_desc,
                                "VendorData::M_Common::OperationModeType", {"Name"});
    // Only the name goes into the hash, not the structure or the position of the member, so Name
    // gives 0x0730EE49 here as well.
    EXPECT_EQ(mode.at("Name"), property.at("Name"));
}
