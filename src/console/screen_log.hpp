// SPDX-License-Identifier: MIT
// What the game wrote since it last cleared the screen, kept so that a console can paint the
// screen again when its window changes size: every character, and each line end as '\n'.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/line_wrap.hpp"

namespace console::screen_log {

// Far more than a screen holds: a repaint writes only the rows that are still on it.
constexpr std::size_t CAPACITY = 32 * 1024;
constexpr char LINE_END = '\n';

struct Log {
    std::array<char, CAPACITY> chars{};
    std::size_t size = 0;
};

void clear(Log& log);
// A printable character or LINE_END. When the log is full the oldest line goes, or, within one
// endless line, its oldest rows of `width` columns.
void add(Log& log, char c, int32_t width);
// Clears `output` and writes again what is still on a screen of `rows` rows at its width.
void repaint(const Log& log, wrap::Output& output, int32_t rows);

// What the game writes, added to `output` at its width and kept in `log`: characters (made
// printable), the clear and a line end.
void put_chars(Log& log, wrap::Output& output, std::string_view chars);
void put_clear(Log& log, wrap::Output& output);
void put_line_end(Log& log, wrap::Output& output);

} // namespace console::screen_log
