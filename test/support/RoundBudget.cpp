/*
 * Decides before each round of a loop whether it still runs, by count and by time since
 * construction, then reports how far the loop came. Ask allows with 0, 1, 2 and so on: report
 * takes the last number given as the rounds done.
 */
#include "RoundBudget.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace pelmo::test {

RoundBudget::RoundBudget(int rounds, int floor, std::chrono::seconds budget, std::chrono::seconds floorBound)
    : m_rounds(rounds), m_floor(floor), m_budget(budget), m_floorBound(floorBound)
{
}

bool RoundBudget::allows(int round)
{
    m_done = round;
    const Clock::duration spent = Clock::now() - m_start;
    // Only a call with exactly the floor's number records its time.
    if (round == m_floor) {
        m_floorTime = spent;
    }
    // With a floor of 50, round 49 runs even over budget, round 50 only within it.
    return round < m_floor || (round < m_rounds && spent < m_budget);
}

void RoundBudget::report() const
{
    using Seconds = std::chrono::duration<double>;
    const double seconds = std::chrono::duration_cast<Seconds>(Clock::now() - m_start).count();
    ::testing::Test::RecordProperty("rounds", m_done);
    ::testing::Test::RecordProperty("seconds", static_cast<int>(seconds + 0.5));
    std::printf("%d of %d rounds in %.1f s\n", m_done, m_rounds, seconds);
    std::fflush(stdout);
    if (m_done >= m_floor && m_floorTime > m_floorBound) {
        ADD_FAILURE() << "the first " << m_floor << " rounds took "
                      << std::chrono::duration_cast<Seconds>(m_floorTime).count() << " s, more than "
                      << m_floorBound.count() << " s: too few rounds for the race";
    }
}

}  // namespace pelmo::test
