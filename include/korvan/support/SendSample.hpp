#pragma once

// The topic sample that a generated send fills and writes.

#include "pelmo/utils/ThreadOwn.hpp"

#include <optional>

namespace korvan::support {

// One sample of the topic type per thread, lent to one send at a time: its strings and lists
// keep their memory from one send to the next, where a sample made for every send costs a
// heap allocation for each of them. A send that starts while another of the same type is in
// progress on the thread, or after the thread's sample is gone, has one of its own.
template <typename Sample>
class SendSample {
public:
    SendSample()
    {
        Own* own = ::pelmo::utils::ThreadOwn<Own>::get();
        if (own != nullptr && !own->isLent) {
            own->isLent = true;
            m_lent = own;
            return;
        }
        m_local.emplace();
    }
    ~SendSample()
    {
        if (m_lent != nullptr) {
            m_lent->isLent = false;
        }
    }
    SendSample(const SendSample&) = delete;
    SendSample& operator=(const SendSample&) = delete;

    // Every member is assigned by the send: nothing of the sample before it is written.
    Sample& operator*() { return m_lent != nullptr ? m_lent->sample : *m_local; }

private:
    struct Own {
        Sample sample;
        bool isLent = false;
    };

    Own* m_lent = nullptr;
    std::optional<Sample> m_local;
};

}  // namespace korvan::support
