#pragma once

// A source of the main loop (a descriptor watch, a timeout, an idle call) that goes with its
// owner, so that no callback of it reaches an owner that is gone.
#include <utility>

#include <glib.h>

namespace zendrel {

class LoopSource {
  public:
    LoopSource() = default;
    explicit LoopSource(guint id) : id_(id) {}
    ~LoopSource() { reset(); }
    LoopSource(LoopSource&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    LoopSource& operator=(LoopSource&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    LoopSource(const LoopSource&) = delete;
    LoopSource& operator=(const LoopSource&) = delete;

    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_ != 0) g_source_remove(std::exchange(id_, 0));
    }
    // Called by a source's own callback that returns G_SOURCE_REMOVE: the loop drops it.
    void removedByItself() { id_ = 0; }

  private:
    guint id_ = 0;
};

} // namespace zendrel
