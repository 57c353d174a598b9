#pragma once

#include <sigc++/trackable.h>

namespace zendrel {

// A pointer that does not own what it points at and becomes null when that goes: the object
// is a sigc::trackable (every window is), which tells the pointer as it is destroyed.
template <class T> class TrackedPtr {
  public:
    TrackedPtr() = default;
    TrackedPtr(const TrackedPtr& other) { track(other.target_, other.tracked_); }
    TrackedPtr& operator=(const TrackedPtr& other) {
        if (this != &other) {
            untrack();
            track(other.target_, other.tracked_);
        }
        return *this;
    }
    TrackedPtr& operator=(T* target) {
        untrack();
        track(target, target);
        return *this;
    }
    ~TrackedPtr() { untrack(); }

    T* get() const { return target_; }
    operator T*() const { return target_; }
    T& operator*() const { return *target_; }
    T* operator->() const { return target_; }

  private:
    void track(T* target, const sigc::trackable* tracked) {
        target_ = target;
        tracked_ = target ? tracked : nullptr;
        if (tracked_) tracked_->add_destroy_notify_callback(this, &TrackedPtr::gone);
    }
    void untrack() {
        if (tracked_) tracked_->remove_destroy_notify_callback(this);
        target_ = nullptr;
        tracked_ = nullptr;
    }
    static void* gone(void* self) {
        auto* pointer = static_cast<TrackedPtr*>(self);
        pointer->target_ = nullptr;
        pointer->tracked_ = nullptr;
        return nullptr;
    }

    T* target_ = nullptr;
    const sigc::trackable* tracked_ = nullptr; // the same object, seen as what tells us it goes
};

} // namespace zendrel
