// Where a reader's removals fall, for sample infos no script of writes can order at will: an
// instance freed and made again between two takes, the lives of one instance in a take lying
// among other instances' samples, and the generation ranks and view states of instances that
// come back.

#include "pelmo/access/InstanceLives.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using pelmo::access::InstanceLives;

namespace {

// One sample: its instance, generation counts, and what the take reports of it.
struct Sample {
    dds_instance_handle_t instance;
    uint32_t generation;  // both counts; the kit's removal raises both
    bool isData = true;
    bool isAlive = true;
    bool isNew = false;
    uint32_t rank = 0;  // the absolute generation rank: how many lives of the instance follow
};

// One take, and the marks expected for it: "-" none, "<" removal before and ">" removal
// after, with the key only, "+" removal after that carries the sample's data. A take cut short
// ends inside the life of its last sample, which may go on in the next take: "..." after the
// marks leaves the end of that life, which the take reports, to the next take, and "*" before
// them is the removal of that life, with the cut take's last data, ahead of the take's samples.
struct Take {
    std::vector<Sample> samples;
    std::string marks;
    bool isCut = false;
};

struct LivesCase {
    const char* name;
    std::vector<Take> takes;
};

void PrintTo(const LivesCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string marksOf(InstanceLives& lives, const std::vector<Sample>& samples, bool isCut = false)
{
    std::vector<dds_sample_info_t> infos(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        infos[i].instance_handle = s.instance;
        infos[i].disposed_generation_count = s.generation;
        infos[i].no_writers_generation_count = s.generation;
        infos[i].valid_data = s.isData;
        infos[i].instance_state = s.isAlive ? DDS_IST_ALIVE : DDS_IST_NOT_ALIVE_DISPOSED;
        infos[i].view_state = s.isNew ? DDS_VST_NEW : DDS_VST_OLD;
        infos[i].absolute_generation_rank = s.rank;
    }
    const uint8_t* marks = lives.mark(infos.data(), static_cast<int32_t>(infos.size()), isCut);
    std::string text = lives.removesCutLifeFirst() ? "* " : "";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        text += (marks[i] & InstanceLives::RemovalBefore) != 0 ? "<" : "";
        text += (marks[i] & InstanceLives::RemovalAfter) != 0 ? ">" : "";
        text += (marks[i] & InstanceLives::RemovalAfterWithData) != 0 ? "+" : "";
        text += marks[i] == InstanceLives::None ? "-" : "";
        text += i + 1 < samples.size() ? " " : "";
    }
    return text + (lives.leavesCutLife() ? " ..." : "");
}

class InstanceLivesTest : public ::testing::TestWithParam<LivesCase> {};

TEST_P(InstanceLivesTest, MarksOneRemovalPerEndedLifeInPlace)
{
    const LivesCase& c = GetParam();
    InstanceLives lives;
    for (std::size_t t = 0; t < c.takes.size(); ++t) {
        EXPECT_EQ(marksOf(lives, c.takes[t].samples, c.takes[t].isCut), c.takes[t].marks) << "take " << t;
    }
}

constexpr dds_instance_handle_t A = 0x1111;
constexpr dds_instance_handle_t B = 0x2222;

const Sample removalOfA{A, 0, false, false};

// A take of `count` samples of a new instance, all reported new at rank 0: one life.
LivesCase newInstanceOf(int32_t count)
{
    LivesCase c{count == 3 ? "TheSamplesOfANewInstanceAreOneLife" : "TheSamplesOfANewInstanceInALargeTakeAreOneLife",
                {{{}, ""}, {{{A, 0}}, "-"}}};
    for (int32_t i = 0; i < count; ++i) {
        c.takes.front().samples.push_back({A, 0, true, true, true});
        c.takes.front().marks += i == 0 ? "-" : " -";
    }
    return c;
}

// Two lives of A, reported disposed, with `between` samples of B between them: the later one
// owns the report, however far apart they lie.
LivesCase reportedEndOwnedAcross(int32_t between)
{
    LivesCase c{between == 1 ? "ALaterLifeOwnsTheReportedEndAmongOtherInstances"
                             : "ALaterLifeOwnsTheReportedEndAcrossALargeTake",
                {{{{A, 0, true, false}}, ">"}, {{{A, 2}, {B, 0}}, "- -"}}};
    Take& take = c.takes.front();
    for (int32_t i = 0; i < between; ++i) {
        take.samples.push_back({B, 0});
        take.marks += " -";
    }
    take.samples.push_back({A, 1, true, false});
    take.marks += " +";
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Takes, InstanceLivesTest,
    ::testing::Values(
        LivesCase{"OneLifeAlive", {{{{A, 0}, {A, 0}, {B, 3}}, "- - -"}, {{{A, 0}, {B, 3}}, "- -"}}},
        // Every sample of an instance the reader meets for the first time is new, at rank 0.
        newInstanceOf(3), newInstanceOf(1000),
        LivesCase{"ALaterLifeEndsTheEarlierOne", {{{{A, 0}, {A, 0}, {A, 1}, {A, 2}}, "- > > -"}}},
        LivesCase{"DataReportedNotAliveIsFollowedByItsRemoval",
                  {{{{A, 0, true, false}, {A, 0, true, false}}, "- +"}, {{{A, 1}}, "-"}}},
        // The state a take reports is that of the instance's latest life, wherever the samples
        // of its lives lie.
        LivesCase{"ALaterLifeInTheSameTakeOwnsTheReportedEnd",
                  {{{{A, 0, true, false}, {A, 1, true, false}}, "> +"}, {{{A, 2}}, "-"}}},
        reportedEndOwnedAcross(1), reportedEndOwnedAcross(1000),
        LivesCase{"LivesOfTwoInstancesEndInOneTake",
                  {{{{A, 0}, {B, 0}}, "- -"},
                   {{{B, 0}, {A, 1, true, false}, {A, 2, true, false}, {B, 1}}, "> <> + -"},
                   {{{A, 3}, {B, 1}}, "- -"}}},
        LivesCase{"ASampleWithoutDataIsTheRemoval", {{{{A, 0}, removalOfA}, "- -"}, {{{A, 0}}, "-"}}},
        LivesCase{"RemovalsMissedBetweenTakes",
                  {{{{A, 0}, {B, 0}}, "- -"},
                   // many generations skipped: one removal; and none for counts that stayed
                   {{{A, 5}, {B, 0}}, "< -"},
                   {{{A, 5}, {A, 6}}, "> -"},
                   {{{A, 6}}, "-"}}},
        LivesCase{"ARemovalWithoutDataAfterATakeGetsNoneInFront",
                  {{{{A, 0}}, "-"}, {{{A, 1, false, false}}, "-"}, {{{A, 2}}, "-"}}},
        // New again at rank 0 in a later take: the core did not report the earlier life's
        // end, but the instance is another one, whose later samples go on its life.
        LivesCase{"AnInstanceMadeAgainBetweenTwoTakes",
                  {{{{A, 0, true, true, true}}, "-"},
                   {{{A, 0, true, true, true}, {A, 0, true, true, true}}, "< -"},
                   {{{A, 0}}, "-"}}},
        // An instance that comes back after a removal is new again, the samples of its earlier
        // life too, at rank 1: they go on that life.
        LivesCase{"AnInstanceBackInALaterTake",
                  {{{{A, 0}}, "-"}, {{{A, 0, true, true, true, 1}, {A, 1, true, true, true}}, "> -"}}},
        // A take cut short reports the state of samples it did not get: the life at the cut
        // ends with the take that holds its last sample, once.
        LivesCase{"ALifeCutShortEndsInTheTakeOfItsLastSample",
                  {{{{A, 0, true, false}, {A, 0, true, false}}, "- - ...", true},
                   {{{A, 0, true, false}, {A, 0, true, false}}, "- +"},
                   {{{A, 1}}, "-"}}},
        LivesCase{"ALifeCutShortTwiceEndsInTheTakeOfItsLastSample",
                  {{{{A, 0, true, false}}, "- ...", true},
                   {{{A, 0, true, false}}, "- ...", true},
                   {{{A, 0, true, false}, {B, 0}}, "+ -"}}},
        LivesCase{"ALifeCutShortAfterAnEndedLifeOfItsInstance",
                  {{{{A, 0, true, false}, {A, 1, true, false}}, "> - ...", true},
                   {{{A, 1, true, false}, {B, 0}}, "+ -"}}},
        LivesCase{"ALifeCutShortAfterAnotherInstanceEnded",
                  {{{{B, 0, true, false}, {A, 0, true, false}}, "+ - ...", true},
                   {{{A, 0, true, false}, removalOfA}, "- -"},
                   {{{A, 1}}, "-"}}},
        // The core returns what a take left of an instance first: a next take without the
        // instance, or whose first sample of it is of another life, shows the cut at the end.
        LivesCase{"ALifeCutAtItsEndEndsFirstInTheNextTake",
                  {{{{A, 0, true, false}}, "- ...", true}, {{{B, 0}}, "* -"}, {{{A, 1}}, "-"}}},
        LivesCase{"ALifeCutAtItsEndEndsBeforeTheNextLife",
                  {{{{A, 0, true, false}}, "- ...", true}, {{{A, 1}, {B, 0}}, "* - -"}, {{{A, 1}}, "-"}}},
        LivesCase{"ALifeCutAtItsEndEndsBeforeTheRemovalOfTheNextLife",
                  {{{{A, 0, true, false}}, "- ...", true}, {{{A, 1, false, false}}, "* -"}, {{{A, 2}}, "-"}}},
        LivesCase{"ALifeCutAtItsEndEndsBeforeItsInstanceMadeAgain",
                  {{{{A, 0, true, false}}, "- ...", true}, {{{A, 0, true, true, true}}, "* -"}, {{{A, 0}}, "-"}}},
        // A writer that starts a new life after the cut makes the samples left of the cut life
        // new again and alive, at rank 1: the life goes on, and the new one ends it.
        LivesCase{"ALifeCutBeforeANewLifeGoesOnUntilIt",
                  {{{{A, 0, true, false}, {A, 0, true, false}}, "- - ...", true},
                   {{{A, 0, true, true, true, 1}, {A, 1, true, true, true}}, "> -"},
                   {{{A, 1}}, "-"}}},
        // Alive at the cut, or ended by its own removal sample: nothing is left to settle.
        LivesCase{"ALifeCutAliveLeavesNoEndToTheNextTake",
                  {{{{B, 0}, {A, 0}}, "- -", true}, {{{B, 0}}, "-"}, {{{A, 0}, {B, 0}}, "- -"}}},
        LivesCase{"ATakeCutAfterARemovalSampleLeavesNoEndToTheNextTake",
                  {{{{A, 0}, removalOfA}, "- -", true}, {{{B, 0}}, "-"}, {{{A, 1}}, "-"}}}),
    [](const ::testing::TestParamInfo<LivesCase>& info) { return std::string(info.param.name); });

// Instances that come and go under new handles leave nothing behind, and a table that had
// to grow still finds every instance it kept.
TEST(InstanceLivesScale, KeepsTheInstancesDeliveredUntilTheirRemoval)
{
    InstanceLives lives;
    constexpr int32_t count = 20000;
    std::vector<Sample> first;
    std::vector<Sample> second;
    std::string none;
    std::string before;
    for (int32_t i = 0; i < count; ++i) {
        const dds_instance_handle_t h = 0x9000000000ull + static_cast<dds_instance_handle_t>(i) * 7919;
        first.push_back({h, 0});
        // Every other instance removed in the first take, the rest come back in a new life.
        if (i % 2 == 0) {
            first.push_back({h, 0, false, false});
        }
        second.push_back({h, 1});
        none += i % 2 == 0 ? "- - " : "- ";
        before += i % 2 == 0 ? "- " : "< ";
    }
    none.pop_back();
    before.pop_back();
    EXPECT_EQ(marksOf(lives, first), none);
    EXPECT_EQ(marksOf(lives, second), before);
}

}  // namespace
