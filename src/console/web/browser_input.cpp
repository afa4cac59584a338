// SPDX-License-Identifier: MIT
// Input from the page's terminal: the bytes of the keys typed into it, decoded into key codes
// as a Unix terminal's are. The wait gives the thread back to the page, which resumes the
// program when a key comes, the terminal is resized or the wait's time is up.
#include <array>

#include "console/byte_keys.hpp"
#include "console/console.hpp"
#include "console/web/browser_parts.hpp"
#include "console/web/page_bridge.hpp"

namespace console::browser {

namespace {

// The page holds what is typed ahead; this is only what one wait hands over.
constexpr std::size_t INPUT_CAPACITY = 4096;

struct Input {
    std::array<uint8_t, INPUT_CAPACITY> storage{};
    byte_keys::ByteInput stream{.bytes = storage};
};

Input in; // NOLINT: the one terminal of the page

} // namespace

} // namespace console::browser

namespace console::byte_keys {

bool read_more_within(int32_t wait_ms) {
    using browser::in;
    for (;;) {
        const auto event = static_cast<PageEvent>(gridtake_page_wait(wait_ms));
        if (event == PageEvent::timed_out) {
            return false;
        }
        if (event == PageEvent::resized) {
            browser::refit_and_repaint();
            continue; // a resize is no key: the wait goes on
        }
        // Called only once every byte read is decoded: the storage starts afresh.
        in.stream.next = 0;
        in.stream.size = gridtake_page_take(in.storage.data(), in.storage.size());
        return true;
    }
}

void report_end_of_input() {
    fatal_error("end of input"); // a page's terminal never ends its input
}

} // namespace console::byte_keys

namespace console {

uint8_t read_key() {
    return byte_keys::next_code(browser::in.stream);
}

} // namespace console
