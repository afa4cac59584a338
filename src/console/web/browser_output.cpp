// SPDX-License-Identifier: MIT
// Output to the page's terminal: the bytes a Unix terminal is sent, wrapped by the console's
// own column, handed over before every operation returns, and remembered since the last clear
// so that a resize can paint them again.
#include "console/console.hpp"
#include "console/line_wrap.hpp"
#include "console/output_sink.hpp"
#include "console/screen_log.hpp"
#include "console/web/browser_parts.hpp"
#include "console/web/page_bridge.hpp"

namespace console::browser {

namespace {

struct Output {
    int32_t rows = 25;
    wrap::Output text;
    screen_log::Log log;
};

Output out; // NOLINT: the one terminal of the page

} // namespace

void fit_to_terminal() {
    out.rows = gridtake_page_rows();
    wrap::set_width(out.text, gridtake_page_columns());
}

void refit_and_repaint() {
    fit_to_terminal();
    screen_log::repaint(out.log, out.text, out.rows);
}

} // namespace console::browser

namespace console {

namespace wrap {

void write_out(const char* data, std::size_t size) {
    gridtake_page_write(data, size);
}

} // namespace wrap

namespace detail {

void put_chars(std::string_view chars) {
    screen_log::put_chars(browser::out.log, browser::out.text, chars);
}

void flush_output() {
    wrap::send(browser::out.text);
}

} // namespace detail

void clear_screen() {
    screen_log::put_clear(browser::out.log, browser::out.text);
    detail::flush_output();
}

void end_line() {
    screen_log::put_line_end(browser::out.log, browser::out.text);
    detail::flush_output();
}

} // namespace console
