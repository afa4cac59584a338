#include "console/line_wrap.hpp"

#include <algorithm>

namespace console::wrap {

namespace {

constexpr char UNPRINTABLE = '?';

} // namespace

char printable(char c) {
    return (c < ' ' || c > '~') ? UNPRINTABLE : c;
}

bool put_fills_row(Column& column) {
    return ++column.at >= column.width;
}

void row_ended(Column& column) {
    column.at = 0;
}

void set_width(Column& column, int32_t width) {
    column.width = std::max(width, int32_t{1});
    column.at = std::min(column.at, column.width - 1);
}

} // namespace console::wrap
