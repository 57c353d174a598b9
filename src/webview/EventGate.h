#pragma once

// While the program waits for a fetch of its own, no handler of any window runs: the views keep
// their events and their navigation decisions at the gate, and raise them in their order once
// it opens, as if the handler that fetched had made one call that returned.
#include "LoopSource.h"

#include <sigc++/signal.h>

namespace zendrel {

class EventGate {
  public:
    EventGate() = default;
    EventGate(const EventGate&) = delete;
    EventGate& operator=(const EventGate&) = delete;

    // The gate stays shut while one of these lives. An empty one (made without a gate, or
    // moved from) shuts nothing.
    class Shut {
      public:
        Shut() = default;
        explicit Shut(EventGate& gate);
        ~Shut();
        Shut(Shut&& other) noexcept;
        Shut& operator=(Shut&& other) noexcept;
        Shut(const Shut&) = delete;
        Shut& operator=(const Shut&) = delete;

      private:
        void release();
        EventGate* gate_ = nullptr;
    };

    bool shut() const { return shuts_ > 0; }

    // Emitted from the main loop after the last Shut has gone, once the handler that let it go
    // has returned; not when the gate has been shut again meanwhile.
    sigc::signal<void()> opened;

  private:
    static gboolean onOpening(gpointer self);

    int shuts_ = 0;
    LoopSource opening_;
};

} // namespace zendrel
