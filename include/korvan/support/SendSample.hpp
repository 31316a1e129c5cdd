#pragma once

// The topic sample that a generated send fills and writes.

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
        if (!t_isGone) {
            Own& own = ownOfThread();
            if (!own.isLent) {
                own.isLent = true;
                m_lent = &own;
                return;
            }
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
        ~Own() { t_isGone = true; }
    };
    static Own& ownOfThread()
    {
        thread_local Own own;
        return own;
    }

    // Without a destructor: still readable after the thread's own sample is destroyed.
    static inline thread_local bool t_isGone = false;

    Own* m_lent = nullptr;
    std::optional<Sample> m_local;
};

}  // namespace korvan::support
