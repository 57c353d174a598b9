/*
 * Counts the live Shut holders and, when the last one goes, announces the opening from an idle
 * callback instead of inside the release.
 */
#include "EventGate.h"

#include <utility>

namespace zendrel {

EventGate::Shut::Shut(EventGate& gate) : gate_(&gate) {
    ++gate_->shuts_;
}

EventGate::Shut::~Shut() {
    release();
}

EventGate::Shut::Shut(Shut&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {
}

EventGate::Shut& EventGate::Shut::operator=(Shut&& other) noexcept {
    if (this != &other) {
        release();
        gate_ = std::exchange(other.gate_, nullptr);
    }
    return *this;
}

void EventGate::Shut::release() {
    EventGate* gate = std::exchange(gate_, nullptr);
    // While opening_ is still queued a further release adds nothing, so two quick shuts end in one
    // emit.
    if (!gate || --gate->shuts_ > 0 || gate->opening_) return;
    gate->opening_ = LoopSource(g_idle_add(onOpening, gate));
}

gboolean EventGate::onOpening(gpointer self) {
    auto& gate = *static_cast<EventGate*>(self);
    gate.opening_.removedByItself();
    if (!gate.shut()) gate.opened.emit();
    return G_SOURCE_REMOVE;
}

} // namespace zendrel
