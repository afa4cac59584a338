// SPDX-License-Identifier: MIT
// Control events (Ctrl+C, Ctrl+Break, the window closing) arrive on a thread of their own,
// which Windows starts for the handler; what is done with each is decided in control_events.
#include "console/windows/console_parts.hpp"
#include "console/windows/control_events.hpp"

namespace console::windows {

namespace {

BOOL WINAPI on_control_event(DWORD event) {
    switch (control_action(event)) {
    case ControlAction::pass_as_key:
        if (input_is_console()) {
            put_ctrl_c_key();
        }
        return TRUE;
    case ControlAction::end_program:
        leave_single_key_mode();
        // At once, without the tidying of ExitProcess, which could wait on a lock that the
        // game's thread holds.
        TerminateProcess(GetCurrentProcess(), BREAK_EXIT_STATUS);
        return TRUE;
    case ControlAction::pass_on:
        break;
    }
    return FALSE;
}

} // namespace

void install_control_handler() {
    if (!SetConsoleCtrlHandler(on_control_event, TRUE)) {
        fatal_system_error("cannot handle Ctrl+Break", GetLastError());
    }
}

void remove_control_handler() {
    SetConsoleCtrlHandler(on_control_event, FALSE);
}

} // namespace console::windows
