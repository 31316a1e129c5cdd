// A program of its own: the highest used level can never be lowered, so this is checked in a
// process where nothing verbose was installed before.
#include "RecordingSink.hpp"

#include "pelmo/utils/Logger.hpp"

#include <gtest/gtest.h>

namespace plog = pelmo::utils::log;
using plog::Level;
using pelmo::test::Journal;
using pelmo::test::recordingSink;

TEST(HighestUsedLevel, OnlyRises)
{
    auto journal = std::make_shared<Journal>();
    const Level before = plog::Logger::getHighestUsedLevel();
    ASSERT_EQ(before, Level::Warn);

    plog::Logger::installSink(recordingSink("error", "low", journal));
    EXPECT_EQ(plog::Logger::getHighestUsedLevel(), before);

    const auto sink = recordingSink("debug", "high", journal);
    plog::Logger::installSink(sink);
    EXPECT_EQ(plog::Logger::getHighestUsedLevel(), Level::Debug);

    sink->setLevel(Level::Trace);
    EXPECT_EQ(plog::Logger::getHighestUsedLevel(), Level::Debug);
    plog::trace() << "not formatted";
    EXPECT_TRUE(journal->of("high").empty());

    plog::Logger::uninstallAllSinks();
    EXPECT_EQ(plog::Logger::getHighestUsedLevel(), Level::Debug);
    // Installing the object again raises the level to the sink's present one.
    plog::Logger::installSink(sink);
    EXPECT_EQ(plog::Logger::getHighestUsedLevel(), Level::Trace);
}

