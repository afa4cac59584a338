// SPDX-License-Identifier: MIT
#include "console/line_wrap.hpp"

#include <algorithm>

namespace console::wrap {

namespace {

constexpr char UNPRINTABLE = '?';

// Bytes are held in `pending` and sent each time it is full, so text of any length passes through
// the fixed buffer.
void add_bytes(Output& output, std::string_view bytes) {
    for (const char c : bytes) {
        if (output.pending_size == output.pending.size()) {
            send(output);
        }
        output.pending[output.pending_size++] = c;
    }
}

} // namespace

char printable(char c) {
    // Bytes from 0x80 up become '?' whether char is signed (below ' ') or not (above '~').
    return (c < ' ' || c > '~') ? UNPRINTABLE : c;
}

void set_width(Output& output, int32_t width) {
    // A width of at least 1 keeps `width - 1` a valid column: width 0 becomes 1, and the column
    // becomes 0.
    output.width = std::max(width, int32_t{1});
    output.column = std::min(output.column, output.width - 1);
}

void add_char(Output& output, char c) {
    add_bytes(output, std::string_view(&c, 1));
    // With width 80, the character put in column 79 makes column 80, so the row ends at once.
    if (++output.column >= output.width) {
        add_line_end(output);
    }
}

void add_line_end(Output& output) {
    add_bytes(output, LINE_END);
    output.column = 0;
}

void add_clear(Output& output) {
    add_bytes(output, HOME_AND_CLEAR);
    output.column = 0;
}

void column_to_start(Output& output) {
    output.column = 0;
}

void send(Output& output) {
    write_out(output.pending.data(), output.pending_size);
    output.pending_size = 0;
}

} // namespace console::wrap
