/*
 * Passes each reported moment to the attached observers through one shared loop; each observe
 * function that uses it supplies a lambda that picks the callback and tests it for null. The calls
 * are synchronous, so a reporter resumes only after the last observer returns. Between reports
 * only the observer table and the last clock reading are kept.
 */
#include "pc/observer.h"

namespace {

// More than the instruments any backend attaches at once.
constexpr int max_observers = 8;
// Borrowed pointers, filled from the front; the loop stops at `attached`, so it never meets an
// empty slot.
const pc_observer* observers[max_observers];
int attached = 0;
std::uint64_t clock_read = 0;  // the backend's clock at its last reading

template <typename Tell>
void tell_all(Tell tell) {
    for (int i = 0; i < attached; ++i) tell(*observers[i]);
}

}  // namespace

// With eight attached, a further call changes nothing and the caller is not told.
void observer_attach(const pc_observer* observer) {
    if (attached < max_observers) observers[attached++] = observer;
}

void observe_frame_copied(const std::uint8_t* frame) {
    tell_all([&](const pc_observer& o) {
        if (o.frame_copied) o.frame_copied(frame);
    });
}

void observe_speaker_changed(const speaker_state& state, std::uint64_t tick) {
    tell_all([&](const pc_observer& o) {
        if (o.speaker_changed) o.speaker_changed(state, tick);
    });
}

void observe_key_entered(std::uint8_t ascii, std::uint8_t scan) {
    tell_all([&](const pc_observer& o) {
        if (o.key_entered) o.key_entered(ascii, scan);
    });
}

void observe_clock_moved(std::uint64_t from, std::uint64_t to) {
    tell_all([&](const pc_observer& o) {
        if (o.clock_moved) o.clock_moved(from, to);
    });
}

// Readings of 5, 5 and 8 report 0 to 5, nothing, then 5 to 8. Calling observe_clock_moved directly
// leaves clock_read as it was.
void observe_clock_read(std::uint64_t now) {
    if (now != clock_read) observe_clock_moved(clock_read, now);
    clock_read = now;
}

void observe_paused(bool paused) {
    tell_all([&](const pc_observer& o) {
        if (o.paused) o.paused(paused);
    });
}

void observe_picture_shown() {
    tell_all([&](const pc_observer& o) {
        if (o.picture_shown) o.picture_shown();
    });
}

void observe_ended(std::uint64_t tick, bool within_tick) {
    tell_all([&](const pc_observer& o) {
        if (o.ended) o.ended(tick, within_tick);
    });
}
