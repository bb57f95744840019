/*
 * Plays script lines in order against a clock of ticks. script_poll takes the timed key lines that
 * are due, while script_wait settles what a wait comes to: a stall, the end of the script, a
 * line's keys or a tick to move to. Both look only at the head line, and script_take alone moves
 * past it.
 */
#include "input/script_play.h"

void script_begin(script_player& p, const std::vector<script_line>& lines, std::uint64_t now) {
    p.lines = lines;
    p.next = 0;
    p.last_effect = now;
}

const script_line* script_head(const script_player& p) {
    return p.next < p.lines.size() ? &p.lines[p.next] : nullptr;
}

std::uint64_t script_due(const script_player& p, const script_line& line) {
    return line.when == script_when::after_previous ? p.last_effect + line.ticks : line.ticks;
}

void script_take(script_player& p, std::uint64_t now, bool (*push)(std::uint8_t, std::uint8_t)) {
    const script_line* line = script_head(p);
    if (!line) return;
    for (const auto& k : line->keys) push(k.ascii, k.scan);
    // The tick it was really taken at, not the one it was due at: a line due at 10 but taken at 12
    // makes a following +5 line due at 17.
    p.last_effect = now;
    ++p.next;
}

void script_poll(script_player& p, std::uint64_t now, bool (*push)(std::uint8_t, std::uint8_t)) {
    // A stall waits for the program to wait, so the tick it is due at runs its own step first.
    while (const script_line* line = script_head(p)) {
        if (line->when == script_when::on_wait || line->stall > 0 || script_due(p, *line) > now)
            break;
        script_take(p, now, push);
    }
}

script_wait_result script_wait(script_player& p, std::uint64_t now, std::uint64_t tick,
                               bool for_key, bool (*push)(std::uint8_t, std::uint8_t)) {
    script_wait_result r;
    const script_line* line = script_head(p);
    // The stall stays at the head until the caller takes it. At tick 100 a stall of 30 gives
    // target 130.
    if (line && line->stall > 0 && script_due(p, *line) <= now) {
        r.stall = true;
        r.target = now + line->stall;
        return r;
    }
    if (for_key && !line) {
        r.out_of_keys = true;
        return r;
    }
    if (for_key && line->when == script_when::on_wait) {
        script_take(p, now, push);
        r.keys_taken = true;
        return r;
    }
    r.target = tick;
    if (line && line->when != script_when::on_wait) {
        const std::uint64_t due = script_due(p, *line);
        // With now 10 and tick 20, a line due at 15 shortens the move to 15; one already due
        // leaves it at 20.
        if (due > now && due < r.target) r.target = due;
    }
    return r;
}
