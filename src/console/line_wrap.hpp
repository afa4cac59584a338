// Wrapping against a width, shared by every console: the console keeps its own column and
// ends the row as soon as a character fills the last one, so that the cursor is on the next
// row at once, whatever the terminal or window would do by itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace console::wrap {

// What a byte stream (a terminal, a file, a pipe) is sent to clear and to end a line.
constexpr std::string_view HOME_AND_CLEAR = "\x1b[H\x1b[2J";
constexpr std::string_view LINE_END = "\r\n";
// The width of an output that is no terminal or console window.
constexpr int32_t STREAM_COLUMNS = 80;

struct Column {
    int32_t width = STREAM_COLUMNS;
    int32_t at = 0; // where the next character goes, 0-based
};

// Only printable ASCII is written, so that the column kept here is the window's: anything
// else becomes '?'.
char printable(char c);
// Counts a character put at the column; true when it filled the last one and the row must end
// now.
bool put_fills_row(Column& column);
void row_ended(Column& column);
// A new width; the column stays inside it.
void set_width(Column& column, int32_t width);

} // namespace console::wrap
