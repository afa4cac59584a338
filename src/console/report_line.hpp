// SPDX-License-Identifier: MIT
// The one-line report of a fatal error, as every console writes it to standard error: the
// program's name, the report, cut to fit, and a line end.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace console::report {

constexpr std::size_t CAPACITY = 512;

struct Line {
    std::array<char, CAPACITY> chars{};
    std::size_t size = 0;
};

// Appends `text`, cut to what fits, any control character as a blank.
void append(Line& line, std::string_view text);
// "gridtake: " and `report`, cut to leave room for `line_end`, then `line_end`.
Line fatal_line(std::string_view report, std::string_view line_end);

} // namespace console::report
