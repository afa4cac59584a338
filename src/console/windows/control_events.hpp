// SPDX-License-Identifier: MIT
// What the console does with each control event Windows sends it, with no access to the
// console itself, so that every decision can be tested where no such event can be raised.
#pragma once

#include <cstdint>

namespace console::windows {

// The control events, numbered as CTRL_C_EVENT and the others of the Win32 headers.
constexpr uint32_t EVENT_CTRL_C = 0;
constexpr uint32_t EVENT_CTRL_BREAK = 1;
constexpr uint32_t EVENT_CLOSE = 2;
constexpr uint32_t EVENT_LOGOFF = 5;
constexpr uint32_t EVENT_SHUTDOWN = 6;

// The status Windows gives a program ended by Ctrl+Break (STATUS_CONTROL_C_EXIT).
constexpr uint32_t BREAK_EXIT_STATUS = 0xc000013a;

enum class ControlAction : uint8_t {
    // Ctrl+C is a key, code 3. With processed input off the console sends it as a key
    // already; a console that raises the event anyway gets the key put into its input.
    pass_as_key,
    // Ctrl+Break, the window closing, logging off, shutting down: the console is restored
    // and the program ends at once with BREAK_EXIT_STATUS.
    end_program,
    // Events this program does not know go to the next handler.
    pass_on,
};

ControlAction control_action(uint32_t event);

} // namespace console::windows
