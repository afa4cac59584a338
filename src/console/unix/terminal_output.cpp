// SPDX-License-Identifier: MIT
// Output to the terminal: wrapped by the console's own column (line_wrap), written out before
// every operation returns, and remembered since the last clear so that it can be painted again
// after a suspend or a resize.
#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "console/console.hpp"
#include "console/line_wrap.hpp"
#include "console/output_sink.hpp"
#include "console/screen_log.hpp"
#include "console/unix/terminal_parts.hpp"

namespace console::terminal {

namespace {

struct Output {
    WindowSize window{80, 25, false};
    wrap::Output text;
};

Output out; // NOLINT: the one terminal of the process
// What the game wrote since the last clear. Apart from the record, whose initialisers would put
// it among the program's initialised data: alone it is zero-initialised storage.
screen_log::Log since_clear; // NOLINT

void wait_until_writable() {
    pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
    for (;;) {
        set_output_waiting(true);
        const int ready = poll(&pfd, 1, -1);
        const int error_number = errno;
        set_output_waiting(false);
        if (ready >= 0) {
            return;
        }
        if (error_number != EINTR) {
            fatal_system_error("cannot write to standard output", error_number);
        }
        exit_or_stop_if_noted();
    }
}

} // namespace

void set_window_size(WindowSize size) {
    out.window = size;
    wrap::set_width(out.text, size.columns);
}

void repaint() {
    if (!out.window.on_terminal) {
        return; // a file or a pipe keeps what it was given
    }
    screen_log::repaint(since_clear, out.text, out.window.rows);
}

} // namespace console::terminal

namespace console {

namespace wrap {

void write_out(const char* data, std::size_t size) {
    while (size > 0) {
        // Nothing may read the terminal for ever (a stalled link, a paused window): a signal
        // that ends the program ends it in the write, and one that came before it ends it here.
        terminal::set_output_waiting(true);
        terminal::exit_if_ending();
        const ssize_t written = write(STDOUT_FILENO, data, size);
        const int error_number = errno;
        terminal::set_output_waiting(false);
        errno = error_number;
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            if (size > 0) {
                // Cut short, most likely by a signal: a stop must not wait for the rest.
                terminal::exit_or_stop_if_noted();
            }
        } else if (written < 0 && errno == EINTR) {
            terminal::exit_or_stop_if_noted();
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            terminal::wait_until_writable();
        } else {
            const int error_number = written < 0 ? errno : EIO;
            // A terminal fails a write with EIO once it has gone away: a hang-up, as a failed
            // read of it is.
            if (error_number == EIO && terminal::output_is_terminal()) {
                terminal::end_as_hang_up();
            }
            terminal::fatal_system_error("cannot write to standard output", error_number);
        }
    }
}

} // namespace wrap

namespace detail {

void put_chars(std::string_view chars) {
    screen_log::put_chars(terminal::since_clear, terminal::out.text, chars);
}

void flush_output() {
    wrap::send(terminal::out.text);
    terminal::act_on_signals();
}

} // namespace detail

void clear_screen() {
    screen_log::put_clear(terminal::since_clear, terminal::out.text);
    detail::flush_output();
}

void end_line() {
    screen_log::put_line_end(terminal::since_clear, terminal::out.text);
    detail::flush_output();
}

} // namespace console
