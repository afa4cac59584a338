// SPDX-License-Identifier: MIT
// Wrapping against a width, shared by every console: the console keeps its own column and
// ends the row as soon as a character fills the last one, so that the cursor is on the next
// row at once, whatever the terminal or window would do by itself. The bytes are held here
// until the console sends them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console::wrap {

// What a byte stream (a terminal, a file, a pipe) is sent to clear and to end a line.
constexpr std::string_view HOME_AND_CLEAR = "\x1b[H\x1b[2J";
constexpr std::string_view LINE_END = "\r\n";
// The width of an output that is no terminal or console window.
constexpr int32_t STREAM_COLUMNS = 80;
constexpr std::size_t PENDING_CAPACITY = 4096;

struct Output {
    int32_t width = STREAM_COLUMNS;
    int32_t column = 0; // where the next character goes, 0-based
    std::array<char, PENDING_CAPACITY> pending{};
    std::size_t pending_size = 0;
};

// Only printable ASCII is written, so that the column kept here is the window's: anything
// else becomes '?'.
char printable(char c);
// A new width; the column stays inside it.
void set_width(Output& output, int32_t width);

// A printable character, and a line end at once when it fills the last column.
void add_char(Output& output, char c);
void add_line_end(Output& output);
// The clear sequence of a byte stream.
void add_clear(Output& output);
// The cursor is at the start of a row, moved there by the console itself.
void column_to_start(Output& output);
// Writes what is held through write_out.
void send(Output& output);

// Provided by each console: writes all `size` bytes, or ends the program with a fatal error.
void write_out(const char* data, std::size_t size);

} // namespace console::wrap
