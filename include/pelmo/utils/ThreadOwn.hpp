#pragma once

// An object of the calling thread, reached in one thread-local lookup.

namespace pelmo::utils {

// The calling thread's own T, made at the thread's first call of get(): null once it has been
// destroyed, because static objects may still call after the main thread's own objects are
// gone. Give each use a T of its own: one T, one object per thread.
//
// A function-local thread_local with a flag beside it costs a lookup for the flag, one for
// the object's guard and one for the object on every call; the slot here has no constructor
// or destructor to run, so it is one lookup, and it stays readable when the object is gone.
template <typename T>
class ThreadOwn {
public:
    static T* get()
    {
        const Slot& slot = t_slot;
        if (slot.object != nullptr || slot.isGone) {
            return slot.object;
        }
        return first();
    }
    // The calling thread's T if get() has made it and it is not destroyed yet; never makes it.
    static T* find() noexcept { return t_slot.object; }

private:
    struct Slot {
        T* object = nullptr;
        bool isGone = false;
    };
    struct Owner {
        T object;
        ~Owner() { t_slot = Slot{nullptr, true}; }
    };

    static T* first()
    {
        thread_local Owner owner;
        t_slot.object = &owner.object;
        return &owner.object;
    }

    static inline thread_local Slot t_slot;
};

}  // namespace pelmo::utils
