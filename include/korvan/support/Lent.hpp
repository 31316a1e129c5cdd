#pragma once

// The objects that generated sends and deliveries fill in place: a send's topic sample, a
// received sample's values in interface form.

#include "pelmo/utils/ThreadOwn.hpp"

#include <optional>

namespace korvan::support {

// One T per thread, lent to one user at a time: its strings and lists keep their memory from
// one use to the next, where a T made for every send or delivery costs a heap allocation for
// each of them. A user that starts while another of the same type is in progress on the
// thread, or after the thread's T is gone, has one of its own.
template <typename T>
class Lent {
public:
    Lent()
    {
        Own* own = ::pelmo::utils::ThreadOwn<Own>::get();
        if (own != nullptr && !own->isLent) {
            own->isLent = true;
            m_lent = own;
            return;
        }
        m_local.emplace();
    }
    ~Lent()
    {
        if (m_lent != nullptr) {
            m_lent->isLent = false;
        }
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

    // The user writes every member: nothing of the T before it is read.
    T& operator*() { return m_lent != nullptr ? m_lent->value : *m_local; }

private:
    struct Own {
        T value;
        bool isLent = false;
    };

    Own* m_lent = nullptr;
    std::optional<T> m_local;
};

}  // namespace korvan::support
