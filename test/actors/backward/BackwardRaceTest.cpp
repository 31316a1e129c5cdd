#include "BwTestFactory.hpp"
#include "BwTestWait.hpp"

#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace bw_test;

// Adding an observer and removing endpoints wait for the dispatcher thread, whose callbacks
// call into the keeper: getSource, and an operation that takes the keeper's mutex. Run under
// ThreadSanitizer as well.
TEST(BackwardRaceTest, CallbacksCallingTheKeeperWhileAnotherThreadRemovesEndpointsComplete)
{
    const int domain = pelmo::test::testDomain();
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        auto service = std::make_unique<CommandHandler>();
        std::atomic<int> namedSource{0};
        service->setHook([&] {
            if (commandSource() == "ui") {
                ++namedSource;
            }
            // No report sender exists: this only takes the keeper's mutex.
            shutdownReportSenders();
        });
        addCommandObserver(service.get(), "A", domain);
        auto* commands = createCommandSender("A", domain, "ui");

        std::atomic<bool> stop{false};
        std::thread pinger([&] {
            for (int val = 0; !stop; ++val) {
                commands->CmdPing(val);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        // The pinger stops and the handler goes on every way out, a failed check's included.
        const bool isNamed = pelmo::test::waitUntil([&] { return namedSource > 0; });
        if (isNamed) {
            // Adds readers to the dispatcher whose callbacks are running.
            ReportHandler spare;
            addReportObserver(&spare, "C", domain);
            // Retires an actor of the session whose callbacks are running.
            removeReportObserver(&spare);
        }
        // Retires the actor the callbacks run on.
        removeCommandObserver(service.get());
        const int delivered = service->count;
        service.reset();

        stop = true;
        pinger.join();
        removeCommandSender(commands);
        ASSERT_TRUE(isNamed);
        EXPECT_GT(delivered, 0);
        EXPECT_TRUE(keeper().isClean());
    }
}

}  // namespace
