#pragma once

#include <functional>
#include <utility>

namespace pelmo::test {

// Ends what still calls into a test's objects before they go. GoogleTest destroys the test
// body's locals as the body returns, a failed assertion's return included, and only then the
// fixture, whose dispatchers, readers and sessions may still be delivering into them. Declared
// right after the last local that a callback reaches, it runs first on every way out.
class [[nodiscard]] EndsFirst {
public:
    explicit EndsFirst(std::function<void()> end) : m_end(std::move(end)) {}
    ~EndsFirst()
    {
        if (m_end) {
            m_end();
        }
    }
    EndsFirst(EndsFirst&& other) noexcept : m_end(std::exchange(other.m_end, nullptr)) {}
    EndsFirst(const EndsFirst&) = delete;
    EndsFirst& operator=(const EndsFirst&) = delete;
    EndsFirst& operator=(EndsFirst&&) = delete;

private:
    std::function<void()> m_end;
};

}  // namespace pelmo::test
