// SPDX-License-Identifier: MIT
// The browser console's set-up, its tidying and its fatal exit. A terminal drawn in a web page
// has no modes to switch: its keys come as bytes, Ctrl+C among them, and nothing echoes.
#include "console/byte_keys.hpp"
#include "console/console.hpp"
#include "console/report_line.hpp"
#include "console/web/browser_parts.hpp"
#include "console/web/page_bridge.hpp"

namespace console {

namespace {

constexpr int32_t FATAL_STATUS = 1;

} // namespace

void prepare() {
    browser::fit_to_terminal();
}

void restore() {}

std::string_view usage_notes() {
    return "";
}

void fatal_error(std::string_view report) {
    const report::Line line = report::fatal_line(report, "");
    gridtake_page_end(FATAL_STATUS, line.chars.data(), line.size);
    // The page has stopped the program: a wait now never ends, and nothing comes after it.
    for (;;) {
        gridtake_page_wait(byte_keys::WAIT_FOREVER);
    }
}

} // namespace console
