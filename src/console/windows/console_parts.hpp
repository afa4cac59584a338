// SPDX-License-Identifier: MIT
// How the pieces of the Windows console reach one another: its modes and control events, its
// output and its input each live in a file of their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace console::windows {

// console_modes.cpp: the modes and code page at start, kept to be put back exactly, and
// single-key mode.
void save_start_modes();
void enter_single_key_mode();
// The modes and code page at start; harmless when never changed, and safe from the thread
// that runs the control handler.
void leave_single_key_mode();
bool input_is_console();

// console_control.cpp
void install_control_handler();
void remove_control_handler();

// crash_handler.cpp: the modes put back on a crash too.
void install_crash_handler();

// console_output.cpp
void start_output();
// After a size event: rows end at the window's new width.
void follow_window_size();

// console_input.cpp
void start_input();
// Puts a press of Ctrl+C into the console's input, as the key it is in single-key mode.
void put_ctrl_c_key();

// console.cpp
[[noreturn]] void fatal_system_error(std::string_view what, DWORD error);

} // namespace console::windows
