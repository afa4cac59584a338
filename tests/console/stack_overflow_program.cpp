// SPDX-License-Identifier: MIT
// A program for the tests alone: it takes the real terminal console, says "ready" and, at the
// first key, recurses until its stack overflows, as no input can make the game itself do.
#include <array>
#include <cstdint>

#include "console/console.hpp"

namespace {

// Each call keeps a frame of its own, in use after the next call returns, so that no call can
// become a jump. It ends only at a depth that no stack holds.
uint32_t dive(uint32_t depth) {
    std::array<volatile uint8_t, 4096> frame{};
    frame[depth % frame.size()] = static_cast<uint8_t>(depth);
    if (depth == UINT32_MAX) {
        return 0;
    }
    return dive(depth + 1) + frame[depth % frame.size()];
}

} // namespace

int main() {
    console::prepare();
    console::write_text("ready", 0);
    console::end_line();
    const uint8_t key = console::read_key();
    const uint32_t result = dive(key);
    console::restore();
    return static_cast<int>(result % 2);
}
