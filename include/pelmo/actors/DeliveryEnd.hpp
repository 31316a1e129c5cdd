#pragma once

#include <atomic>
#include <memory>

namespace pelmo::actors {

// The end of the deliveries to the program of a group of actors, shared by the group's owner
// and every actor of it. An owner that ends inside a callback of its own session cannot wait
// there for its actors' shutdown, so their readers go on for a while; ended on the dispatcher
// thread that runs all their deliveries, and asked by each of them before it calls the
// program, it lets none reach the program after the owner's end returned.
class DeliveryEnd {
public:
    void end() noexcept { m_ended.store(true, std::memory_order_release); }
    bool isEnded() const noexcept { return m_ended.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_ended{false};
};

using DeliveryEndPtr = std::shared_ptr<DeliveryEnd>;

// While it lives, every simple actor that the calling thread makes belongs to `end`, from its
// construction on, so before any of its readers can deliver; whoever makes the actor (a
// generated creation function) need not know.
class DeliveryEndScope {
public:
    explicit DeliveryEndScope(DeliveryEndPtr end);
    ~DeliveryEndScope();
    DeliveryEndScope(const DeliveryEndScope&) = delete;
    DeliveryEndScope& operator=(const DeliveryEndScope&) = delete;

    // The end of the calling thread's innermost scope, or empty outside every scope.
    static DeliveryEndPtr current();

private:
    DeliveryEndPtr m_end;
    const DeliveryEndScope* m_outer;
};

}  // namespace pelmo::actors
