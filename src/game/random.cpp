// SPDX-License-Identifier: MIT
// The real pseudo-random source: a Mersenne twister seeded from the monotonic millisecond clock.
#include <chrono>
#include <limits>
#include <optional>
#include <random>

#include "game/random.hpp"
#include "game/random_draw.hpp"
#include "game/random_seed.hpp"

namespace gridtake {

namespace {

std::mt19937 generator; // NOLINT: the run's one sequence

} // namespace

void seed_random(uint32_t seed) {
    generator.seed(seed);
}

void reseed_random() {
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
    seed_random(static_cast<uint32_t>(millis)); // truncated to 32 bits, as the clock wraps
}

std::optional<uint32_t> draw_below(uint32_t draw, uint32_t n) {
    // The largest multiple of n that fits in the 32-bit range: each result below n has as
    // many draws below it as any other.
    constexpr uint64_t RANGE = uint64_t{std::numeric_limits<uint32_t>::max()} + 1;
    const uint64_t limit = RANGE - RANGE % n;
    if (draw >= limit) {
        return std::nullopt;
    }
    return draw % n;
}

uint32_t random_below(uint32_t n) {
    std::optional<uint32_t> result;
    do {
        // The twister's words are 32 bits wide, whatever the width of its result type.
        result = draw_below(static_cast<uint32_t>(generator()), n);
    } while (!result);
    return *result;
}

} // namespace gridtake
