// SPDX-License-Identifier: MIT
// The console's modes: those found at start, kept to be put back exactly, and single-key mode.
#include <atomic>

#include "console/windows/console_parts.hpp"

namespace console::windows {

namespace {

// Whole lines, echo and Ctrl+C as a signal are the console's; virtual terminal input would
// turn keys into escape sequences.
constexpr DWORD NOT_IN_SINGLE_KEY_MODE =
    ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
// Size events, so that the column kept by the program wraps at the window's new width.
constexpr DWORD SINGLE_KEY_INPUT_EXTRA = ENABLE_WINDOW_INPUT;
// Line ends processed, and no wrap of the console's own: the column kept by the program ends
// each row, and a second wrap would leave an empty row after every full one.
constexpr DWORD SINGLE_KEY_OUTPUT = ENABLE_PROCESSED_OUTPUT;

struct Modes {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    bool input_is_console = false;
    bool output_is_console = false;
    DWORD input_at_start = 0;
    DWORD output_at_start = 0;
    UINT code_page_at_start = 0; // 0: no console
    std::atomic<bool> changed{false};
};

Modes modes; // NOLINT: the one console of the process

} // namespace

void save_start_modes() {
    modes.input = GetStdHandle(STD_INPUT_HANDLE);
    modes.output = GetStdHandle(STD_OUTPUT_HANDLE);
    modes.input_is_console = GetConsoleMode(modes.input, &modes.input_at_start) != 0;
    modes.output_is_console = GetConsoleMode(modes.output, &modes.output_at_start) != 0;
    modes.code_page_at_start = GetConsoleOutputCP();
}

bool input_is_console() {
    return modes.input_is_console;
}

void enter_single_key_mode() {
    modes.changed = true;
    if (modes.input_is_console &&
        !SetConsoleMode(modes.input, (modes.input_at_start & ~NOT_IN_SINGLE_KEY_MODE) |
                                         SINGLE_KEY_INPUT_EXTRA)) {
        fatal_system_error("cannot set up the console's input", GetLastError());
    }
    if (modes.output_is_console && !SetConsoleMode(modes.output, SINGLE_KEY_OUTPUT)) {
        fatal_system_error("cannot set up the console's output", GetLastError());
    }
}

void leave_single_key_mode() {
    if (!modes.changed.exchange(false)) {
        return;
    }
    // Nothing else can be done if the console has gone away.
    if (modes.input_is_console) {
        SetConsoleMode(modes.input, modes.input_at_start);
    }
    if (modes.output_is_console) {
        SetConsoleMode(modes.output, modes.output_at_start);
    }
    if (modes.code_page_at_start != 0) {
        SetConsoleOutputCP(modes.code_page_at_start);
    }
}

} // namespace console::windows
