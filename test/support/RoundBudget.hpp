#pragma once

#include <chrono>

namespace pelmo::test {

// The rounds of a race, held to a time budget. A machine that gives the program its time does
// every round well within the budget; on a busy one the race stops once the budget is spent, so
// that the program stays within its timeout, but never before a floor of rounds that still
// shows the race. The floor must be done within a generous bound: a program too slow even for
// that fails rather than passing on fewer rounds than its evidence needs.
class RoundBudget {
public:
    RoundBudget(int rounds, int floor, std::chrono::seconds budget, std::chrono::seconds floorBound);

    // Whether round `round` (counted from 0) is to run; the rounds before it are done.
    bool allows(int round);

    // Puts the rounds done and their time in the test's properties and on its output, so that a
    // run shows whether it did them all; fails the test where the floor took longer than its
    // bound.
    void report() const;

private:
    using Clock = std::chrono::steady_clock;

    int m_rounds;
    int m_floor;
    std::chrono::seconds m_budget;
    std::chrono::seconds m_floorBound;
    Clock::time_point m_start = Clock::now();
    Clock::duration m_floorTime{};
    int m_done = 0;
};

}  // namespace pelmo::test
