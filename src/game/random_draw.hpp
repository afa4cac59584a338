// SPDX-License-Identifier: MIT
// How the real generator turns one 32-bit draw into a number below n, apart from the
// generator, so that the edge of its rejection can be tested.
#pragma once

#include <cstdint>
#include <optional>

namespace gridtake {

// `draw` mod n, or nothing when `draw` lies in the top stretch of the 32-bit range that holds
// fewer than n values, where taking it would favour low results; n must be at least 1.
std::optional<uint32_t> draw_below(uint32_t draw, uint32_t n);

} // namespace gridtake
