#include "korvan/support/SendSample.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using korvan::support::SendSample;

struct Carrier {
    std::string actor;
    std::vector<double> values;
};

TEST(SendSample, OneThreadsSendsInARowShareTheSampleAndItsMemory)
{
    const Carrier* first = nullptr;
    const char* memory = nullptr;
    {
        SendSample<Carrier> lent;
        (*lent).actor = "an-actor-id-longer-than-any-short-string";
        first = &*lent;
        memory = (*lent).actor.data();
    }
    SendSample<Carrier> lent;
    EXPECT_EQ(&*lent, first);
    (*lent).actor = "another-actor-id-longer-than-a-short-one";
    EXPECT_EQ((*lent).actor.data(), memory);
}

// A send nested in another of the same type (a callback its write calls on the thread) must
// not fill the sample the outer send is writing; one of another thread is never shared.
TEST(SendSample, ANestedSendAndAnotherThreadsSendHaveSamplesOfTheirOwn)
{
    SendSample<Carrier> outer;
    (*outer).values = {1.0, 2.0};
    {
        SendSample<Carrier> nested;
        EXPECT_NE(&*nested, &*outer);
        (*nested).values = {3.0};
    }
    const Carrier* other = nullptr;
    std::thread([&] {
        SendSample<Carrier> lent;
        other = &*lent;
    }).join();
    EXPECT_NE(other, &*outer);
    EXPECT_EQ((*outer).values, (std::vector<double>{1.0, 2.0}));

    SendSample<Carrier> afterNested;
    EXPECT_NE(&*afterNested, &*outer) << "the outer send still holds the thread's sample";
}

}  // namespace
