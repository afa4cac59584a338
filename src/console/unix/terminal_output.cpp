// Output to the terminal: wrapped by the console's own column (line_wrap), written out before
// every operation returns, and remembered since the last clear so that it can be painted again
// after a suspend or a resize.
#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

#include <poll.h>
#include <unistd.h>

#include "console/console.hpp"
#include "console/line_wrap.hpp"
#include "console/output_sink.hpp"
#include "console/unix/terminal_parts.hpp"

namespace console::terminal {

namespace {

constexpr char LOG_LINE_END = '\n';
// Far more than a screen holds: a repaint writes only the rows that are still on it.
constexpr std::size_t LOG_CAPACITY = 32 * 1024;

// Apart from the record, so that it is zero-initialised storage and takes no room in the
// program file.
std::array<char, LOG_CAPACITY> log_storage; // NOLINT: the one terminal of the process

struct Output {
    WindowSize window{80, 25, false};
    wrap::Output text;
    // What the game wrote since the last clear: its characters, each line end as '\n'.
    std::span<char, LOG_CAPACITY> log{log_storage};
    std::size_t log_size = 0;
};

Output out; // NOLINT: the one terminal of the process

void wait_until_writable() {
    pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
    while (poll(&pfd, 1, -1) < 0) {
        if (errno != EINTR) {
            fatal_system_error("cannot write to standard output", errno);
        }
        exit_or_stop_if_noted();
    }
}

// Makes room by forgetting the oldest line, or, within one endless line, its oldest rows.
void trim_log() {
    const auto begin = out.log.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(out.log_size);
    auto keep = std::find(begin, end, LOG_LINE_END);
    if (keep != end) {
        ++keep;
    } else {
        const auto width = static_cast<std::size_t>(out.window.columns);
        keep = begin + static_cast<std::ptrdiff_t>((out.log_size / 2) / width * width);
    }
    std::copy(keep, end, begin);
    out.log_size -= static_cast<std::size_t>(keep - begin);
}

void log_char(char c) {
    if (out.log_size == out.log.size()) {
        trim_log();
    }
    out.log[out.log_size++] = c;
}

// Where the rows still on the screen begin in the log. Each line takes its length divided
// by the width, plus one rows: an exactly full line leaves the cursor on a fresh row.
std::size_t first_visible() {
    const auto width = static_cast<std::size_t>(out.window.columns);
    auto rows_left = static_cast<std::size_t>(out.window.rows);
    std::size_t end = out.log_size;
    for (;;) {
        std::size_t start = end;
        while (start > 0 && out.log[start - 1] != LOG_LINE_END) {
            --start;
        }
        const std::size_t rows = (end - start) / width + 1;
        if (rows > rows_left) {
            return start + (rows - rows_left) * width;
        }
        rows_left -= rows;
        if (start == 0 || rows_left == 0) {
            return start;
        }
        end = start - 1;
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
    wrap::add_clear(out.text);
    for (std::size_t i = first_visible(); i < out.log_size; ++i) {
        if (out.log[i] == LOG_LINE_END) {
            wrap::add_line_end(out.text);
        } else {
            wrap::add_char(out.text, out.log[i]);
        }
    }
    wrap::send(out.text);
}

} // namespace console::terminal

namespace console {

namespace wrap {

void write_out(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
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
    for (const char given : chars) {
        const char c = wrap::printable(given);
        terminal::log_char(c);
        wrap::add_char(terminal::out.text, c);
    }
}

void flush_output() {
    wrap::send(terminal::out.text);
    terminal::act_on_signals();
}

} // namespace detail

void clear_screen() {
    terminal::out.log_size = 0;
    wrap::add_clear(terminal::out.text);
    detail::flush_output();
}

void end_line() {
    terminal::log_char(terminal::LOG_LINE_END);
    wrap::add_line_end(terminal::out.text);
    detail::flush_output();
}

} // namespace console
