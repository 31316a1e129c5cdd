/*
 * Checks that a callback stored through a plain Base pointer can be recovered by its exact type,
 * called and destroyed.
 */
#include "pelmo/utils/callback/Wrapper.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Empty tags: they only make otherwise equal Wrapper types distinct.
struct IServiceA {};
struct IServiceB {};

}  // namespace

using pelmo::utils::callback::Base;
using pelmo::utils::callback::Wrapper;

TEST(CallbackWrapper, IsFoundAgainByCheckedDowncastAndCalled)
{
    std::string seen;
    std::unique_ptr<Base> held = std::make_unique<Wrapper<IServiceA, const std::string&, bool>>(
        [&seen](const std::string& text, bool removed) { seen = text + (removed ? "!" : "?"); });

    // the same parameter types under another interface are another type
    using OtherInterface = Wrapper<IServiceB, const std::string&, bool>;
    EXPECT_EQ(dynamic_cast<OtherInterface*>(held.get()), nullptr);
    auto* wrapper = dynamic_cast<Wrapper<IServiceA, const std::string&, bool>*>(held.get());
    ASSERT_NE(wrapper, nullptr);
    wrapper->invoke("x", true);
    EXPECT_EQ(seen, "x!");
}

TEST(CallbackWrapper, EmptyFunctionThrowsBadFunctionCall)
{
    Wrapper<IServiceA> empty;
    EXPECT_THROW(empty.invoke(), std::bad_function_call);
}

TEST(CallbackWrapper, DeletionThroughBaseDestroysTheHeldFunction)
{
    auto token = std::make_shared<int>(1);
    Base* held = new Wrapper<IServiceA>([token] {});
    // One owner is token, the other the copy captured by the held lambda.
    EXPECT_EQ(token.use_count(), 2);
    // The count falls back to 1 only if deleting through Base runs the Wrapper's destructor, which
    // needs a virtual one in Base.
    delete held;
    EXPECT_EQ(token.use_count(), 1);
}
