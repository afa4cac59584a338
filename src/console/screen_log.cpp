// SPDX-License-Identifier: MIT
#include "console/screen_log.hpp"

#include <algorithm>

namespace console::screen_log {

namespace {

// Makes room by forgetting the oldest line, or, within one endless line, its oldest rows.
void trim(Log& log, std::size_t width) {
    const auto begin = log.chars.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(log.size);
    auto keep = std::find(begin, end, LINE_END);
    if (keep != end) {
        ++keep;
    } else {
        keep = begin + static_cast<std::ptrdiff_t>((log.size / 2) / width * width);
    }
    std::copy(keep, end, begin);
    log.size -= static_cast<std::size_t>(keep - begin);
}

// Where the rows still on the screen begin in the log. Each line takes its length divided
// by the width, plus one rows: an exactly full line leaves the cursor on a fresh row.
std::size_t first_visible(const Log& log, std::size_t width, std::size_t rows_left) {
    std::size_t end = log.size;
    for (;;) {
        std::size_t start = end;
        while (start > 0 && log.chars[start - 1] != LINE_END) {
            --start;
        }
        const std::size_t rows = (end - start) / width + 1;
        if (rows > rows_left) {
            return start + (rows - rows_left) * width;
        }
        rows_left -= rows;
        if (start == 0 || rows_left == 0) {
            return start;
        }
        end = start - 1;
    }
}

} // namespace

void clear(Log& log) {
    log.size = 0;
}

void add(Log& log, char c, int32_t width) {
    if (log.size == log.chars.size()) {
        trim(log, static_cast<std::size_t>(std::max(width, int32_t{1})));
    }
    log.chars[log.size++] = c;
}

void repaint(const Log& log, wrap::Output& output, int32_t rows) {
    wrap::add_clear(output);
    const std::size_t from = first_visible(log, static_cast<std::size_t>(output.width),
                                           static_cast<std::size_t>(std::max(rows, int32_t{1})));
    for (std::size_t i = from; i < log.size; ++i) {
        if (log.chars[i] == LINE_END) {
            wrap::add_line_end(output);
        } else {
            wrap::add_char(output, log.chars[i]);
        }
    }
    wrap::send(output);
}

void put_chars(Log& log, wrap::Output& output, std::string_view chars) {
    for (const char given : chars) {
        const char c = wrap::printable(given);
        add(log, c, output.width);
        wrap::add_char(output, c);
    }
}

void put_clear(Log& log, wrap::Output& output) {
    clear(log);
    wrap::add_clear(output);
}

void put_line_end(Log& log, wrap::Output& output) {
    add(log, LINE_END, output.width);
    wrap::add_line_end(output);
}

} // namespace console::screen_log
