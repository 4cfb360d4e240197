#pragma once
// Two pieces of work at once: one on the calling thread, one on a helper thread kept for the
// program's life, so a large paint shares its rows with a second processor without making a
// thread each time.

#include <functional>

namespace swivex {

// Runs theirs on the helper thread while mine runs on the calling thread, and returns when
// both have stopped. Where there is no helper to be had (one processor, no thread could be
// made, another caller has it just now, or this is a child forked from the program) both run
// here, mine first. An exception from either reaches the caller only after both stopped:
// mine's when both threw, otherwise theirs, never lost. The helper starts on first use and is
// joined when the program exits; nothing may call this after that.
void RunAlongside(const std::function<void()>& theirs, const std::function<void()>& mine);

} // namespace swivex
