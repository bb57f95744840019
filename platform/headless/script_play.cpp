/*
 * Plays a parsed key script against a clock the caller supplies. script_begin must come first;
 * after that `next` marks the line at the head, and script_poll takes lines in order until one is
 * not yet due, waits for the program or is a stall. Those last two are left for the caller to
 * handle.
 */
#include "headless/script_play.h"

void script_begin(script_player& p, const std::vector<script_line>& lines, std::uint64_t now) {
    p.lines = lines;
    p.next = 0;
    p.last_effect = now;
}

const script_line* script_head(const script_player& p) {
    return p.next < p.lines.size() ? &p.lines[p.next] : nullptr;
}

// A plain tick already past is due at once. A wait line has no due tick, so script_poll rules it
// out first.
std::uint64_t script_due(const script_player& p, const script_line& line) {
    return line.when == script_when::after_previous ? p.last_effect + line.ticks : line.ticks;
}

void script_take(script_player& p, std::uint64_t now, bool (*push)(std::uint8_t, std::uint8_t)) {
    const script_line* line = script_head(p);
    if (!line) return;
    for (const auto& k : line->keys) push(k.ascii, k.scan);
    // The next +N counts from here: a line due at 100 but taken at 103 makes +5 due at 108.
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

bool script_stall_due(const script_player& p, std::uint64_t now) {
    const script_line* line = script_head(p);
    return line && line->stall > 0 && script_due(p, *line) <= now;
}
