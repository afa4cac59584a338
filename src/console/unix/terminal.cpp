// SPDX-License-Identifier: MIT
// The terminal console's set-up, its tidying and its fatal exit.
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "console/console.hpp"
#include "console/report_line.hpp"
#include "console/unix/terminal_parts.hpp"

namespace console {

namespace {

constexpr int FATAL_STATUS = 1;
constexpr std::string_view REPORT_LINE_END = "\n";

bool prepared = false; // NOLINT: the one terminal of the process

} // namespace

void prepare() {
    if (prepared) {
        return;
    }
    prepared = true;
    terminal::save_start_settings();
    terminal::install_signal_handlers();
    terminal::set_window_size(terminal::read_window_size());
    terminal::start_single_key_mode();
}

void restore() {
    terminal::leave_for_good();
    if (prepared) {
        terminal::remove_signal_handlers();
        prepared = false;
    }
}

void fatal_error(std::string_view report) {
    terminal::leave_for_good();
    const report::Line line = report::fatal_line(report, REPORT_LINE_END);
    // Standard error is the last resort: if it fails too, there is no one left to tell.
    const char* data = line.chars.data();
    std::size_t used = line.size;
    terminal::set_output_waiting(true); // a terminal that takes nothing: a signal still ends it
    while (used > 0) {
        const ssize_t written = write(STDERR_FILENO, data, used);
        if (written > 0) {
            data += written;
            used -= static_cast<std::size_t>(written);
        } else if (written == 0 || errno != EINTR) {
            break;
        }
    }
    _exit(FATAL_STATUS);
}

namespace terminal {

void fatal_system_error(std::string_view what, int error_number) {
    report::Line line;
    report::append(line, what);
    report::append(line, ": ");
    report::append(line, std::strerror(error_number));
    fatal_error(std::string_view(line.chars.data(), line.size));
}

} // namespace terminal

} // namespace console
