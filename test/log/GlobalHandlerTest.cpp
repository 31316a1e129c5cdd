// Every case ends the process through std::terminate, so each runs in a child process.
#include "pelmo/utils/exceptions/GlobalHandler.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

using pelmo::utils::exceptions::GlobalHandler;

namespace {

// The death tests match what the child wrote to stderr. The flush comes first because std::_Exit
// and abort need not write out buffered text.
void say(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// A terminate handler must not return. Exit code 3 tells this ending apart from the SIGABRT of the
// runtime's default handler.
[[noreturn]] void previousHandler()
{
    say("[previous]");
    std::_Exit(3);
}

// The plain handler gets any exception as a pointer; the typed one runs only for exceptions
// derived from std::exception.
void registerPlainAndStdHandlers()
{
    GlobalHandler::registerHandler([](std::exception_ptr) { say("[plain]"); });
    GlobalHandler::registerHandler<std::exception>([](std::exception& e) {
        say("[std:");
        say(e.what());
        say("]");
    });
}

class GlobalHandlerTest : public testing::Test {
protected:
    // This style runs the test program anew for each death test, so handlers registered in one
    // child do not reach another.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(GlobalHandlerTest, HandlersRunInRegistrationOrderThenThePreviousHandler)
{
    // set_terminate comes first, as a later call would replace whatever terminate handler is in
    // force by then. The exception leaves the thread function, which ends in std::terminate, so
    // join does not return. The anchored pattern allows no other output.
    EXPECT_EXIT(
        {
            std::set_terminate(previousHandler);
            GlobalHandler::registerHandler([](std::exception_ptr) { say("[A]"); });
            GlobalHandler::registerHandler([](std::exception_ptr) { say("[B]"); });
            registerPlainAndStdHandlers();
            std::thread([] { throw std::runtime_error("escaped"); }).join();
        },
        testing::ExitedWithCode(3), "^\\[A\\]\\[B\\]\\[plain\\]\\[std:escaped\\]\\[previous\\]$");
}

TEST_F(GlobalHandlerTest, OnlyPlainHandlersSeeAnExceptionOfAnotherType)
{
    EXPECT_EXIT(
        {
            std::set_terminate(previousHandler);
            registerPlainAndStdHandlers();
            try {
                throw 42;
            } catch (...) {
                // Called inside the catch block, so the int still counts as the exception being
                // handled.
                std::terminate();
            }
        },
        testing::ExitedWithCode(3), "^\\[plain\\]\\[previous\\]$");
}

// Even the plain handler, which takes any type, is skipped, while the previous handler still runs.
TEST_F(GlobalHandlerTest, NoHandlerRunsWithoutAnExceptionInFlight)
{
    EXPECT_EXIT(
        {
            std::set_terminate(previousHandler);
            registerPlainAndStdHandlers();
            std::thread joinable([] {});
            // Destroying a joinable thread calls std::terminate with nothing in flight.
            std::thread(std::move(joinable)).~thread();
        },
        testing::ExitedWithCode(3), "^\\[previous\\]$");
}

TEST_F(GlobalHandlerTest, AThrowingHandlerEndsTheChain)
{
    // Neither "[after]" nor "[previous]" may appear. EXPECT_DEATH leaves open how the process
    // ends, as long as it fails.
    EXPECT_DEATH(
        {
            std::set_terminate(previousHandler);
            GlobalHandler::registerHandler<std::exception>([](std::exception&) {
                say("[thrower]");
                throw std::logic_error("from the handler");
            });
            GlobalHandler::registerHandler([](std::exception_ptr) { say("[after]"); });
            std::thread([] { throw std::runtime_error("first"); }).join();
        },
        "^\\[thrower\\]$");
}

TEST_F(GlobalHandlerTest, TheRuntimesOwnHandlerAbortsAfterTheChain)
{
    // No handler is set beforehand, so the runtime's own one comes last and aborts. The pattern is
    // not anchored because that handler may print text of its own.
    EXPECT_EXIT(
        {
            registerPlainAndStdHandlers();
            std::thread([] { throw std::runtime_error("last words"); }).join();
        },
        testing::KilledBySignal(SIGABRT), "\\[plain\\]\\[std:last words\\]");
}
