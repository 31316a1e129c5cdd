/*
 * Checks how a sending thread reuses one sample, and what becomes of the value the sample held
 * before. The first tests take out Lent objects in a row, nested, on two threads and during thread
 * exit, and compare their addresses. The later ones turn a value into its vendor twin with
 * rmodel2vendor, write another over it with assign, then read it back with vendor2rmodel or
 * compare buffer addresses.
 */
#include "korvan/support/Lent.hpp"
#include "korvan/convert/FileTransfer.hpp"
#include "korvan/convert/MissionCtrl.hpp"
#include "korvan/convert/WideAreaScanCtrl.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvan::convert::assign;
using korvan::support::Lent;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

struct Carrier {
    std::string actor;
    std::vector<double> values;
};

TEST(SendSample, OneThreadsSendsInARowShareTheSampleAndItsMemory)
{
    // Both pointers are only compared after the inner scope, never dereferenced.
    const Carrier* first = nullptr;
    const char* memory = nullptr;
    {
        Lent<Carrier> lent;
        (*lent).actor = "an-actor-id-longer-than-any-short-string";
        first = &*lent;
        memory = (*lent).actor.data();
    }
    Lent<Carrier> lent;
    EXPECT_EQ(&*lent, first);
    (*lent).actor = "another-actor-id-longer-than-a-short-one";
    // Both ids have 40 characters, so the second fits the capacity the first left behind. A sample
    // rebuilt between the loans would have to allocate again.
    EXPECT_EQ((*lent).actor.data(), memory);
}

// A send nested in another of the same type (a callback its write calls on the thread) must
// not fill the sample the outer send is writing; one of another thread is never shared.
TEST(SendSample, ANestedSendAndAnotherThreadsSendHaveSamplesOfTheirOwn)
{
    Lent<Carrier> outer;
    (*outer).values = {1.0, 2.0};
    {
        Lent<Carrier> nested;
        EXPECT_NE(&*nested, &*outer);
        (*nested).values = {3.0};
    }
    const Carrier* other = nullptr;
    // The join ends the thread before `other` is read. As `outer` is alive throughout, the other
    // thread's sample cannot have received its address by chance.
    std::thread([&] {
        Lent<Carrier> lent;
        other = &*lent;
    }).join();
    EXPECT_NE(other, &*outer);
    EXPECT_EQ((*outer).values, (std::vector<double>{1.0, 2.0}));

    // The end of the nested loan must not mark the thread's sample as free, since `outer` still
    // has it.
    Lent<Carrier> afterNested;
    EXPECT_NE(&*afterNested, &*outer) << "the outer send still holds the thread's sample";
}

// A thread's objects that are destroyed after its sample, made before its first send, may
// still send: they get a sample of their own, never the destroyed one.
struct LateSender {
    ~LateSender()
    {
        Lent<Carrier> lent;
        (*lent).actor = "sent while the thread ends";
        sampleAtTheEnd = &*lent;
    }
    static inline const Carrier* threadSample = nullptr;
    static inline const Carrier* sampleAtTheEnd = nullptr;
};

TEST(SendSample, ASendAfterTheThreadsSampleIsGoneHasOneOfItsOwn)
{
    std::thread([] {
        // Thread-local objects are destroyed in the reverse order of their construction. `late` is
        // built before the first loan, so thread-local state which that loan sets up is gone when
        // ~LateSender runs. Swapping the two lines would lose this case.
        thread_local LateSender late;
        (void)late;
        Lent<Carrier> lent;
        LateSender::threadSample = &*lent;
    }).join();
    // Shows that the destructor ran; a null pointer would pass the inequality below without any
    // late loan.
    ASSERT_NE(LateSender::sampleAtTheEnd, nullptr);
    EXPECT_NE(LateSender::sampleAtTheEnd, LateSender::threadSample);
}

// ---- a send's members written over those of the send before ----

template <typename Value>
struct Overwrite {
    const char* name;
    Value before;
    Value after;
};

// Both ways: a send's twin that held `before`, read back into a new value, and a delivery's
// value in interface form that held `before`, filled from a new twin. A list left longer, or a
// member left unwritten, shows as a value that was not sent.
template <typename Value>
void expectNothingOfTheValueBefore(const std::vector<Overwrite<Value>>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The twin starts out filled with `before`, like a sample that has already carried a send;
        // only then is `after` written over it.
        auto twin = rmodel2vendor(c.before);
        assign(c.after, twin);
        EXPECT_EQ(vendor2rmodel(twin), c.after) << "sent";
        Value received = c.before;
        // assign takes the source first and the destination second, in both directions.
        assign(rmodel2vendor(c.after), received);
        EXPECT_EQ(received, c.after) << "received";
    }
}

// The lengths of the byte lists do not depend on `byte`, so two keys have the same shape. The zero
// in {byte, 0, byte} would cut short a copy that treats the bytes as a C string.
M_Common::EncryptionType key(const std::string& algorithm, std::uint8_t byte)
{
    return M_Common::EncryptionType(algorithm, {byte, byte}, {byte}, {}, {byte, 0, byte}, {byte});
}

M_Common::PropertyType property(const std::string& name, std::vector<double> number)
{
    return M_Common::PropertyType(name, "value of " + name, number, {}, M_Common::PropertyAccessKind::Read_Write);
}

// The target name derives from `url`, so one long argument makes two strings long.
M_FileTransfer::FileTransferInfoType transfer(const std::string& url, std::vector<std::uint64_t> offset,
                                              M_Common::EncryptionOptionalType keys, M_Common::PropertyListType info)
{
    return M_FileTransfer::FileTransferInfoType(url, url + ".target", offset, {4096u}, keys, info);
}

// Patches depend only on their index: cell(0, 2) holds (0, 1.5, 0.25, -3.0) and (1, 2.5, 0.25,
// -3.0). When cell(5, 1) is written over it, a leftover second patch makes the lists unequal.
M_MissionCtrl::CellType cell(std::uint32_t row, std::uint32_t patches)
{
    M_MissionCtrl::SurfacePatchListType list;
    for (std::uint32_t i = 0; i < patches; ++i) {
        list.push_back(M_MissionCtrl::SurfacePatchType(i, 1.5 + i, 0.25, -3.0));
    }
    return M_MissionCtrl::CellType(row, 0, list);
}

M_MissionCtrl::MultiLevelSurfaceMapType map(const M_MissionCtrl::CellMatrixType& cells)
{
    return M_MissionCtrl::MultiLevelSurfaceMapType("north partition of the surface map", 0.5, cells, {});
}

M_WideAreaScanCtrl::WasSettingsType settings(M_Common::ZoomFactorListType zooms,
                                             M_Common::OpticalSensorModeListType modes,
                                             M_Common::AngleDegreesOptionalType minimum)
{
    M_WideAreaScanCtrl::WasSettingsType value;
    value.SupportedRoiZoomFactors = zooms;
    value.SupportedSensorModes = modes;
    value.MinHorizontalFors = minimum;
    // Follows from the list, so emptying the zooms also turns a plain flag from true to false.
    value.IsFrameCountSupported = !zooms.empty();
    return value;
}

// The two differ in one letter and both have 58 characters, so either fits memory sized for the
// other.
const std::string longUrl = "sftp://store.example/a/path/longer/than/a/short/string.bin";
const std::string otherUrl = "sftp://store.example/b/path/longer/than/a/short/string.bin";

TEST(SendSampleMembers, AReusedTwinCarriesNothingOfTheValueBefore)
{
    const auto full = transfer(longUrl, {7u}, {key("AES-256-GCM", 1), key("AES-128-GCM", 2)},
                               {property("retries", {3.0}), property("window", {})});
    // In the first case the property that stays at index 0 also loses its 3.0, so an optional
    // inside a kept element has to be cleared too.
    expectNothingOfTheValueBefore<M_FileTransfer::FileTransferInfoType>({
        {"strings, lists and the structures in them shorter; an optional emptied", full,
         transfer("f", {}, {key("X", 9)}, {property("r", {})})},
        {"from the default, everything longer", M_FileTransfer::FileTransferInfoType(), full},
        {"every list emptied", full, transfer(longUrl, {}, {}, {})},
        {"an optional set, the elements of a list changed in place", transfer("f", {}, {key("X", 9)}, {}),
         transfer(longUrl, {0u}, {key("AES-256-GCM", 3)}, {})},
    });

    namespace Zoom = M_Common::ZoomFactor;
    namespace Mode = M_Common::OpticalSensorMode;
    expectNothingOfTheValueBefore<M_WideAreaScanCtrl::WasSettingsType>({
        {"enumeration lists shorter, an optional emptied",
         settings({Zoom::Zoom_1x, Zoom::Zoom_0_5x, Zoom::Zoom_0_25x}, {Mode::Daylight, Mode::Infrared}, {10.0}),
         settings({Zoom::Zoom_0_25x}, {Mode::Infrared}, {})},
        {"enumeration lists emptied", settings({Zoom::Zoom_1x}, {Mode::Daylight}, {10.0}), settings({}, {}, {})},
        {"enumeration lists longer, other values", settings({Zoom::Zoom_0_5x}, {}, {}),
         settings({Zoom::Zoom_1x, Zoom::Zoom_0_25x}, {Mode::Daylight}, {-5.0})},
    });

    // The first case shrinks the matrix from 3 rows to 1, row 0 from 2 cells to 1 and its first
    // cell from 2 patches to 1, so a leftover at each depth would show.
    expectNothingOfTheValueBefore<M_MissionCtrl::MultiLevelSurfaceMapType>({
        {"fewer rows, shorter rows, fewer patches in a kept cell",
         map({{cell(0, 2), cell(0, 1)}, {}, {cell(2, 3)}}), map({{cell(5, 1)}})},
        {"rows emptied, one row left", map({{cell(0, 2), cell(0, 1)}, {cell(1, 1)}}), map({{}})},
        {"more rows and cells", map({{}}), map({{cell(0, 0)}, {cell(1, 2), cell(1, 1)}})},
        {"the matrix emptied", map({{cell(0, 2)}}), M_MissionCtrl::MultiLevelSurfaceMapType()},
    });
}

// What makes a steady-state send free of heap allocations: a value of the shape the twin
// already has is written into the memory the twin holds, at every depth.
TEST(SendSampleMembers, AValueOfTheSameShapeIsWrittenIntoTheMemoryTheTwinHolds)
{
    auto transferTwin = rmodel2vendor(transfer(longUrl, {1u}, {key("AES-256-GCM", 1)}, {property(longUrl, {})}));
    const char* url = transferTwin.SourceFileUrl().data();
    const auto* keys = transferTwin.EncryptionInfo().data();
    const auto* token = transferTwin.EncryptionInfo()[0].Token().data();
    const char* name = transferTwin.AdditionalInfo()[0].Name().data();
    const auto* offset = transferTwin.Offset().data();
    assign(transfer(otherUrl, {2u}, {key("AES-128-GCM", 2)}, {property(otherUrl, {})}), transferTwin);
    EXPECT_EQ(transferTwin.SourceFileUrl().data(), url);
    EXPECT_EQ(transferTwin.EncryptionInfo().data(), keys);
    // An element replaced by a fresh copy would leave the list's own address unchanged; only the
    // buffer inside the element gives that away.
    EXPECT_EQ(transferTwin.EncryptionInfo()[0].Token().data(), token);
    EXPECT_EQ(transferTwin.AdditionalInfo()[0].Name().data(), name);
    EXPECT_EQ(transferTwin.Offset().data(), offset);

    auto mapTwin = rmodel2vendor(map({{cell(0, 2)}, {cell(1, 1)}}));
    const auto* rows = mapTwin.CellMatrix().data();
    const auto* firstRow = mapTwin.CellMatrix()[0].data();
    const auto* patches = mapTwin.CellMatrix()[0][0].SurfacePatchList().data();
    // The cell watched here goes from 2 patches to 1 and so fits its buffer. The second row's cell
    // grows from 1 to 2, and its buffer is not compared.
    assign(map({{cell(4, 1)}, {cell(5, 2)}}), mapTwin);
    EXPECT_EQ(mapTwin.CellMatrix().data(), rows);
    EXPECT_EQ(mapTwin.CellMatrix()[0].data(), firstRow);
    EXPECT_EQ(mapTwin.CellMatrix()[0][0].SurfacePatchList().data(), patches);

    namespace Zoom = M_Common::ZoomFactor;
    auto settingsTwin = rmodel2vendor(settings({Zoom::Zoom_1x, Zoom::Zoom_0_5x}, {}, {1.0}));
    const auto* zooms = settingsTwin.SupportedRoiZoomFactors().data();
    assign(settings({Zoom::Zoom_0_25x}, {}, {2.0}), settingsTwin);
    EXPECT_EQ(settingsTwin.SupportedRoiZoomFactors().data(), zooms);

    // and a delivery's value in interface form likewise
    auto received = transfer(longUrl, {1u}, {key("AES-256-GCM", 1)}, {property(longUrl, {})});
    const char* receivedUrl = received.SourceFileUrl.data();
    const auto* receivedToken = received.EncryptionInfo[0].Token.data();
    const char* receivedName = received.AdditionalInfo[0].Name.data();
    assign(rmodel2vendor(transfer(otherUrl, {2u}, {key("AES-128-GCM", 2)}, {property(otherUrl, {})})), received);
    EXPECT_EQ(received.SourceFileUrl.data(), receivedUrl);
    EXPECT_EQ(received.EncryptionInfo[0].Token.data(), receivedToken);
    EXPECT_EQ(received.AdditionalInfo[0].Name.data(), receivedName);
    // Unchanged addresses alone would also result from an assign that wrote nothing.
    EXPECT_EQ(received.SourceFileUrl, otherUrl);
}

}  // namespace
