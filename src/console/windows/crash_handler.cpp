// SPDX-License-Identifier: MIT
// A crash, an exception no code handles or an abort, puts the console's modes and code page
// back before the process dies, as every other way out does; the crash itself then goes on to
// Windows' own handling, and the status stays the crash's.
#include <csignal>

#include "console/windows/console_parts.hpp"

namespace console::windows {

namespace {

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* /*exception*/) {
    leave_single_key_mode();
    return EXCEPTION_CONTINUE_SEARCH;
}

// std::abort, and with it std::terminate, raises SIGABRT and then ends the process without
// any exception.
void on_abort(int /*signal*/) {
    leave_single_key_mode();
}

} // namespace

void install_crash_handler() {
    SetUnhandledExceptionFilter(on_unhandled_exception);
    std::signal(SIGABRT, on_abort);
}

} // namespace console::windows
