/*
 * Checks the text that operator<< writes for interface values and for their topic counterparts,
 * which rmodel2vendor() makes from them. For ordinary values one table holds a single expected
 * text for both forms. The forms part ways on an enumeration number without enumerator: the
 * interface form logs and throws, leaving on the stream what it had written so far, while the
 * topic form leaves the place blank and carries on. Encryption values are tested separately for
 * showing lengths in place of contents.
 */
#include "CommonSamples.hpp"

#include "korvan/convert/Common.hpp"
#include "korvan/type/Common.hpp"

#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace M_Common;
namespace kt = korvan::test;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// Prints a value into a string. The using-declaration is needed for containers: for a std::vector
// of M_Common elements, lookup by argument type searches std and M_Common, but not the namespace
// of the container operators.
template <typename T>
std::string text(const T& value)
{
    using pelmo::utils::container::operator<<;
    std::ostringstream os;
    os << value;
    return os.str();
}

// The two functions hide the type of the value, so that cases of different structures fit into one
// array.
struct TextCase {
    const char* what;
    std::function<std::string()> interfaceText;
    std::function<std::string()> topicText;
    std::string expected;
};

// The lambdas hold their own copies of the value, so a case does not depend on the argument's
// lifetime. The conversion to the topic form runs when topicText is called, not while the table is
// built.
template <typename T>
TextCase both(const char* what, T value, std::string expected)
{
    return {what, [value] { return text(value); }, [value] { return text(rmodel2vendor(value)); },
            std::move(expected)};
}

}  // namespace

TEST(TextForm, InterfaceAndTopicFormsWriteTheSameText)
{
    // Floating-point numbers appear with up to six significant digits: 123456 is written in full,
    // while 1234567 is rounded to 1.23457e+06. The colour code 0xFF00FF appears in decimal as
    // 16711935. An optional is written like a list, with [] when it is empty.
    const TextCase cases[] = {
        both("time", TimeType(5, 250), "[Seconds: 5, Nanoseconds: 250]"),
        both("negative time", TimeType(-1, 999999999), "[Seconds: -1, Nanoseconds: 999999999]"),
        both("nested structures", PixelRegionType(PixelOffsetType(-4, 8), PixelRectSizeType(640, 480)),
             "[Offset: [X: -4, Y: 8], Size: [Width: 640, Height: 480]]"),
        both("empty optional", SphericalPositionType(10, -2.5, {}), "[Azimuth: 10, Elevation: -2.5, Range: []]"),
        both("empty string, optionals, enumeration",
             PropertyType("gain", "", {2.5}, {}, PropertyAccessKind::Read_Write),
             "[Name: gain, StrValue: , DoubleValue: [2.5], LongValue: [], AccessMode: Type::Read_Write]"),
        both("empty lists", OperationStatusType(),
             "[Mode: [], PermittedModeTransitionList: [], SubmodeList: [], Faults: []]"),
        both("bytes as characters", kt::pngImage(), "[Format: Type::Png, Size: [], Data: [A, B, C]]"),
        both("general floating-point form", AxisDirectionType(1e-7, 123456, 1234567),
             "[X: 1e-07, Y: 123456, Z: 1.23457e+06]"),
        both("more floating point", AxisDirectionType(0.5, 100.0, 0.0000125), "[X: 0.5, Y: 100, Z: 1.25e-05]"),
        both("matrix rows and optional enumerations",
             UncertaintyType({}, {}, {{1, 0}, {0, 1}}, {{}, {2}}, {}),
             "[StandardDeviation: [], EstimatedStandardError: [], Covariance: [[1, 0], [0, 1]], "
             "ConfidenceRegion: [[], [2]], ConfidenceLevel: []]"),
        both("string members unescaped", ObjectClassificationType(7, "a, b]", {}, {0.25}),
             "[Category: 7, AbstractionLayer: a, b], Confidence: [], Priority: [0.25]]"),
        both("vector of enumerations", kt::colourStyle(),
             "[ColourScheme: [Type::HSV], ColourCode: [16711935], Opacity: [50], Contrast: [], Brightness: [100]]"),
        both("masked encryption", kt::encryption(),
             "[Algorithm: AES-256-GCM, Token: [32 bytes], Aad: [0 bytes], Iv: [12 bytes], Mac: [16 bytes], "
             "Nounce: [12 bytes]]"),
        both("masked inside another structure's list",
             std::vector<EncryptionType>{EncryptionType("none", {}, {}, {}, {}, {1})},
             "[[Algorithm: none, Token: [0 bytes], Aad: [0 bytes], Iv: [0 bytes], Mac: [0 bytes], Nounce: [1 bytes]]]"),
    };
    for (const TextCase& c : cases) {
        // Both forms are held against the same text, so a failure names the form that strayed, and
        // passing means that the two agree.
        EXPECT_EQ(c.interfaceText(), c.expected) << c.what << " (interface form)";
        EXPECT_EQ(c.topicText(), c.expected) << c.what << " (topic form)";
    }
}

TEST(TextForm, EncryptionNeverShowsItsBytes)
{
    // Each byte member gets its own three capital letters, so a hit tells which member leaked. The
    // search is case-sensitive, so labels such as Mac and Aad do not count as hits.
    const EncryptionType secret("x", {'T', 'O', 'K'}, {'A', 'A', 'D'}, {'I', 'V', 'V'}, {'M', 'A', 'C'},
                                {'N', 'O', 'N'});
    for (const std::string& printed : {text(secret), text(rmodel2vendor(secret)), text(EncryptionOptionalType{secret})}) {
        for (const char* bytes : {"TOK", "AAD", "IVV", "MAC", "NON"}) {
            EXPECT_EQ(printed.find(bytes), std::string::npos) << printed;
        }
    }
}

TEST(TextForm, InterfaceEnumerationWithoutEnumeratorFailsAfterWhatCameBefore)
{
    // The cases take the stream instead of calling text(), because text() would lose its partial
    // output when the exception passes through it.
    struct FailCase {
        const char* what;
        std::function<void(std::ostream&)> print;
        std::string writtenBefore;
    };
    // In the vector case the good element and the separator are already written when the second
    // element throws, hence the expected end "Type::RGB, " without a closing bracket.
    const FailCase cases[] = {
        {"alone", [](std::ostream& os) { os << static_cast<GeneralStatus::Type>(3); }, ""},
        {"in an optional of a structure",
         [](std::ostream& os) {
             os << OperationModeType("x", {static_cast<OperationModeStateKind::Type>(11)}, {}, {}, {}, {});
         },
         "[Name: x, EnumeratedValue: ["},
        {"after good elements of a vector",
         [](std::ostream& os) {
             os << ColourStyleType({ColourScheme::RGB, static_cast<ColourScheme::Type>(5)}, {}, {}, {}, {});
         },
         "[ColourScheme: [Type::RGB, "},
        {"member of a structure",
         [](std::ostream& os) { os << PropertyType("p", "v", {}, {}, static_cast<PropertyAccessKind::Type>(9)); },
         "[Name: p, StrValue: v, DoubleValue: [], LongValue: [], AccessMode: "},
    };
    for (const FailCase& c : cases) {
        // Set up before printing, so that it is in place when the failure is logged, and made anew
        // for each case.
        pelmo::test::LogCapture log(pelmo::utils::log::Level::Fatal);
        // Declared outside the try block, because its content is still compared after the
        // exception has been caught.
        std::ostringstream os;
        try {
            c.print(os);
            // Reached only if printing returns normally, which is itself the failure here.
            ADD_FAILURE() << c.what << ": printed " << os.str();
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "no such enum") << c.what;
        }
        EXPECT_EQ(os.str(), c.writtenBefore) << c.what;
        EXPECT_TRUE(log.hasLine("no such enum ")) << c.what;
    }
}

TEST(TextForm, TopicEnumerationWithoutEnumeratorWritesNothing)
{
    // The number 11 inside the optional leaves [], the same text as an empty optional, so the two
    // cannot be told apart in print. The members after it are still written.
    EXPECT_EQ(text(rmodel2vendor(OperationModeType("x", {static_cast<OperationModeStateKind::Type>(11)}, {}, {}, {}, {}))),
              "[Name: x, EnumeratedValue: [], IntegerValue: [], TextualValue: [], TransitionState: [], "
              "AdditionalInfo: []]");
    EXPECT_EQ(text(rmodel2vendor(PropertyType("p", "", {}, {}, static_cast<PropertyAccessKind::Type>(9)))),
              "[Name: p, StrValue: , DoubleValue: [], LongValue: [], AccessMode: ]");
    // A lone enumeration value, made directly in the topic form without a conversion, gives the
    // empty string.
    EXPECT_EQ(text(static_cast<VendorData::M_Common::StorageKind::Type>(-1)), "");
}
