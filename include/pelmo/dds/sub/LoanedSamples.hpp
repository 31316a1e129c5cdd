#pragma once

#include <pelmo/dds/sub/SampleInfo.hpp>

#include <cstdint>
#include <vector>

namespace dds::sub {

template <typename T>
class Sample {
public:
    Sample() = default;
    Sample(T data, const SampleInfo& info) : data_(std::move(data)), info_(info) {}
    const T& data() const { return data_; }
    T& data() { return data_; }
    const SampleInfo& info() const { return info_; }

private:
    T data_{};
    SampleInfo info_;
};

// The samples of one take, already converted out of the C samples the core took them into
// (which are freed inside the take), in the order the core returned them.
template <typename T>
class LoanedSamples {
public:
    using const_iterator = typename std::vector<Sample<T>>::const_iterator;
    using iterator = typename std::vector<Sample<T>>::iterator;

    const_iterator begin() const { return samples_.begin(); }
    const_iterator end() const { return samples_.end(); }
    iterator begin() { return samples_.begin(); }
    iterator end() { return samples_.end(); }
    uint32_t length() const { return static_cast<uint32_t>(samples_.size()); }
    const Sample<T>& operator[](uint32_t i) const { return samples_[i]; }

    std::vector<Sample<T>>& samples() { return samples_; }

private:
    std::vector<Sample<T>> samples_;
};

}  // namespace dds::sub
