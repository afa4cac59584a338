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
    for (const char given : chars) {
        const char c = wrap::printable(given);
        screen_log::add(browser::out.log, c, browser::out.text.width);
        wrap::add_char(browser::out.text, c);
    }
}

void flush_output() {
    wrap::send(browser::out.text);
}

} // namespace detail

void clear_screen() {
    screen_log::clear(browser::out.log);
    wrap::add_clear(browser::out.text);
    detail::flush_output();
}

void end_line() {
    screen_log::add(browser::out.log, screen_log::LINE_END, browser::out.text.width);
    wrap::add_line_end(browser::out.text);
    detail::flush_output();
}

} // namespace console
