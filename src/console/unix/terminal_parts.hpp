// SPDX-License-Identifier: MIT
// How the pieces of the terminal console reach one another: its modes, its signals, its
// output and its input each live in a file of their own.
#pragma once

#include <string_view>

namespace console::terminal {

// terminal_modes.cpp: the settings at start and single-key mode.
void save_start_settings();
bool input_is_terminal();
bool output_is_terminal(); // as found at start
// False when interrupted by a signal, which is then acted on before the next try; a
// background job is stopped that way until it is in the foreground.
bool enter_single_key_mode();
// The settings at start, exactly; harmless when never changed, and safe in a signal handler.
void leave_single_key_mode();
// The same on the way out, throwing away what was typed ahead for the game.
void leave_for_good();
struct WindowSize {
    int columns;
    int rows;
    bool on_terminal; // false: standard output is no terminal, and the size is 80 x 25
};
WindowSize read_window_size();

// terminal_signals.cpp: handlers only note a signal; it is acted on here, between writes and
// in the wait for a key.
void install_signal_handlers();
void remove_signal_handlers();
void act_on_signals();
void exit_if_ending(); // acts at once on a signal that ends the program
// Within an interrupted write: exit_if_ending(), and a stop at once too (a background job
// that writes with "stty tostop" is sent SIGTTOU at each try). The rest waits for the write.
void exit_or_stop_if_noted();
[[noreturn]] void end_as_hang_up(); // the terminal has gone away
// Set while a write to the terminal, or the wait to write, may block for ever (nothing reads
// the terminal): a signal that ends the program then ends it from its handler.
void set_output_waiting(bool waiting);
// Single-key mode on, acting on signals until it is: a background job stays stopped.
void start_single_key_mode();
// Waits until standard input can be read or input_taken_in() holds (true), or `timeout_ms`
// passes (false; -1 waits for ever), acting on signals that arrive meanwhile.
bool wait_for_input(int timeout_ms);

// terminal_output.cpp
void set_window_size(WindowSize size);
void repaint(); // clears and writes again what the game wrote since it last cleared

// terminal_input.cpp: reads what is already typed, so that no key typed for the game reaches
// the shell after a suspend.
void take_in_typed_bytes();
// Bytes read and not yet decoded, or the end of input found: nothing to wait for.
bool input_taken_in();

// terminal.cpp
[[noreturn]] void fatal_system_error(std::string_view what, int error_number);

} // namespace console::terminal
