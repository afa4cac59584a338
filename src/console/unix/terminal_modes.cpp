// SPDX-License-Identifier: MIT
// The terminal's settings: those found at start, kept to be put back exactly, and single-key mode.
#include <cerrno>
#include <csignal>

#include <termios.h>
#include <unistd.h>

#include "console/unix/beyond_posix.hpp"
#include "console/unix/terminal_parts.hpp"

namespace console::terminal {

namespace {

constexpr int DEFAULT_COLUMNS = 80;
constexpr int DEFAULT_ROWS = 25;
constexpr cc_t CTRL_BACKSLASH = 0x1c;
constexpr cc_t CTRL_Z = 0x1a;

struct Modes {
    bool input_is_terminal = false;
    bool output_is_terminal = false;
    // Single-key mode is on. Read by the handler of a crash signal as well.
    volatile std::sig_atomic_t changed = 0;
    termios at_start{};
};

Modes modes; // NOLINT: the one terminal of the process

termios single_key_settings(const termios& start) {
    termios t = start;
    // Every byte as typed: no CR/NL translation, no flow control (Ctrl+S and Ctrl+Q are keys),
    // no break or parity handling, all eight bits.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY | INPCK);
    // The console writes its own CR LF; nothing is added to its output.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    // No echo and no line editing. Signals stay on for Ctrl+\ (break) and Ctrl+Z (suspend) only;
    // NOFLSH keeps keys typed before a suspend, and every way out throws them away itself.
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_lflag |= ISIG | NOFLSH;
    t.c_cc[VINTR] = _POSIX_VDISABLE; // Ctrl+C is the key 3
    t.c_cc[VQUIT] = CTRL_BACKSLASH;
    t.c_cc[VSUSP] = CTRL_Z;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

} // namespace

void save_start_settings() {
    modes.input_is_terminal = tcgetattr(STDIN_FILENO, &modes.at_start) == 0;
    // Asked now: a terminal that has gone away no longer answers as one.
    modes.output_is_terminal = isatty(STDOUT_FILENO) != 0;
}

bool input_is_terminal() {
    return modes.input_is_terminal;
}

bool output_is_terminal() {
    return modes.output_is_terminal;
}

bool enter_single_key_mode() {
    if (!modes.input_is_terminal) {
        return true;
    }
    const termios wanted = single_key_settings(modes.at_start);
    // TCSANOW: keys already typed stay queued. A background job is sent SIGTTOU here, and the
    // call comes back interrupted: the caller stops the program and tries again when continued.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &wanted) != 0) {
        if (errno != EINTR) {
            fatal_system_error("cannot set up the terminal", errno);
        }
        return false;
    }
    modes.changed = 1;
    return true;
}

namespace {

void put_start_settings_back(bool discard_typed) {
    if (modes.changed == 0) {
        return;
    }
    modes.changed = 0;
    // With SIGTTOU held back the settings go back even from the background, where the call
    // would otherwise be interrupted again and again. Nothing else can be done if the terminal
    // has gone away. TCSANOW: a terminal that takes no output must not keep the program.
    const int saved_errno = errno;
    sigset_t ttou{};
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t before{};
    sigprocmask(SIG_BLOCK, &ttou, &before);
    while (tcsetattr(STDIN_FILENO, TCSANOW, &modes.at_start) != 0 && errno == EINTR) {
    }
    // What was typed for the game is not left for the shell to run; in the background, what
    // is typed belongs to the job in the foreground.
    if (discard_typed && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
}

} // namespace

void leave_single_key_mode() {
    put_start_settings_back(false);
}

void leave_for_good() {
    put_start_settings_back(true);
}

WindowSize read_window_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) {
        return {DEFAULT_COLUMNS, DEFAULT_ROWS, false};
    }
    // Some lines report 0 for a size they do not know.
    return {ws.ws_col == 0 ? DEFAULT_COLUMNS : ws.ws_col, ws.ws_row == 0 ? DEFAULT_ROWS : ws.ws_row,
            true};
}

} // namespace console::terminal
