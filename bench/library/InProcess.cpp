// What the libraries cost inside one process: a trace line that no sink takes, and the
// conversion of ReportWasSettings (lists of 100 elements) from interface form to the C sample
// that is written, and from a received C sample back to interface form.
//
//   bench-inprocess [--brief|--long]

#include "LargeSettings.hpp"

#include "../baseline/KitQos.h"
#include "../support/Clock.h"
#include "../support/Run.h"

#include "korvan/convert/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"
#include "korvan/type/WideAreaScanCtrl.hpp"

#include "pelmo/utils/Logger.hpp"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

using namespace M_WideAreaScanCtrl;
namespace vendor = VendorData::M_WideAreaScanCtrl;
using Traits = dds::topic::TopicTraits<vendor::IClient::ReportWasSettings>;

namespace {

const std::string kSendingActor = BENCH_SENDING_ACTOR;

// Out of line, so that each call is a real call whose body the loop cannot hoist.
__attribute__((noinline)) void emptyCall(int value)
{
    asm volatile("" : : "r"(value) : "memory");
}

__attribute__((noinline)) void tracedCall(int value)
{
    PELMO_TRACE() << "value" << "==" << value;
    asm volatile("" : : "r"(value) : "memory");
}

template <typename Body>
double nsPerCall(std::size_t iterations, Body body)
{
    for (std::size_t i = 0; i < iterations / 10; ++i) {
        body(i);
    }
    const uint64_t start = bench_now_ns();
    for (std::size_t i = 0; i < iterations; ++i) {
        body(i);
    }
    return static_cast<double>(bench_now_ns() - start) / static_cast<double>(iterations);
}

// What a sender does before dds_write: interface form -> topic type -> C sample.
__attribute__((noinline)) void toSample(const WasSettingsType& settings, dds::topic::SampleScratch& scratch)
{
    const vendor::IClient::ReportWasSettings topicSample(kSendingActor, pelmo_intern_writer::rmodel2vendor(settings));
    Traits::CType sample;
    std::memset(&sample, 0, sizeof sample);
    Traits::toC(topicSample, sample, scratch);
    asm volatile("" : : "r"(&sample) : "memory");
    scratch.reset();
}

// What a reader does with a taken C sample: C sample -> topic type -> interface form.
__attribute__((noinline)) double fromSample(const Traits::CType& sample)
{
    vendor::IClient::ReportWasSettings topicSample;
    Traits::fromC(sample, topicSample);
    const WasSettingsType settings = pelmo_intern_reader::vendor2rmodel(topicSample.Settings());
    return settings.SupportedHorizontalFors.back();
}

int measure(const bench_options& options)
{
    if (pelmo::utils::log::isEnabled(pelmo::utils::log::Level::Trace)) {
        std::cerr << "a sink takes trace: the disabled trace line cannot be measured" << std::endl;
        return 1;
    }
    const std::size_t calls = bench_iterations(&options, 50000000);
    const double empty = nsPerCall(calls, [](std::size_t i) { emptyCall(static_cast<int>(i)); });
    const double trace = nsPerCall(calls, [](std::size_t i) { tracedCall(static_cast<int>(i)); });

    const WasSettingsType settings = bench::largeSettings();
    dds::topic::SampleScratch scratch;
    const std::size_t conversions = bench_iterations(&options, 200000);
    const double to = nsPerCall(conversions, [&](std::size_t) { toSample(settings, scratch); });

    const vendor::IClient::ReportWasSettings topicSample(kSendingActor, pelmo_intern_writer::rmodel2vendor(settings));
    Traits::CType sample;
    std::memset(&sample, 0, sizeof sample);
    Traits::toC(topicSample, sample, scratch);
    double check = 0.0;
    const double from = nsPerCall(conversions, [&](std::size_t) { check += fromSample(sample); });

    std::printf("in one process (%zu calls, %zu conversions, check %g)\n", calls, conversions, check);
    std::printf("%-52s %10s\n", "", "ns/call");
    std::printf("%-52s %10.2f\n", "empty out-of-line call", empty);
    std::printf("%-52s %10.2f\n", "disabled trace line (call included)", trace);
    std::printf("%-52s %10.0f\n", "ReportWasSettings interface form -> C sample", to);
    std::printf("%-52s %10.0f\n", "ReportWasSettings C sample -> interface form", from);
    std::printf("RATIO trace_ns=%.2f trace_over_empty_ns=%.2f to_c_ns=%.0f from_c_ns=%.0f (target: trace < 5 ns)\n",
                trace, trace - empty, to, from);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return measure(bench_parse_options(argc, argv, 1, 0));
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << std::endl;
        return 1;
    }
}
