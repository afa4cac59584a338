// Output to the console, or to the file or pipe standard output is: wrapped by the console's
// own column (line_wrap) and written out before every operation returns. A console window is
// cleared through its screen buffer; a file or pipe gets the same bytes as from a terminal.
#include <algorithm>
#include <array>

#include "console/console.hpp"
#include "console/line_wrap.hpp"
#include "console/output_sink.hpp"
#include "console/windows/console_parts.hpp"

namespace console::windows {

namespace {

constexpr std::size_t PENDING_CAPACITY = 4096;
constexpr char BLANK = ' ';

struct Output {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool is_console = false;
    wrap::Column column;
    std::array<char, PENDING_CAPACITY> pending{};
    std::size_t pending_size = 0;
};

Output out; // NOLINT: the one console of the process

[[noreturn]] void write_failed() {
    const DWORD error = GetLastError();
    fatal_system_error("cannot write to standard output", error != 0 ? error : ERROR_WRITE_FAULT);
}

void send_pending() {
    std::size_t sent = 0;
    while (sent < out.pending_size) {
        DWORD written = 0;
        if (!WriteFile(out.handle, out.pending.data() + sent,
                       static_cast<DWORD>(out.pending_size - sent), &written, nullptr) ||
            written == 0) {
            write_failed();
        }
        sent += written;
    }
    out.pending_size = 0;
}

void emit(std::string_view bytes) {
    for (const char c : bytes) {
        if (out.pending_size == out.pending.size()) {
            send_pending();
        }
        out.pending[out.pending_size++] = c;
    }
}

void emit_line_end() {
    emit(wrap::LINE_END);
    wrap::row_ended(out.column);
}

// Blanks every row of the window and puts the cursor at the window's top-left cell.
void clear_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out.handle, &info)) {
        write_failed();
    }
    const COORD top_left{0, info.srWindow.Top};
    const auto rows = static_cast<DWORD>(info.srWindow.Bottom - info.srWindow.Top + 1);
    const DWORD cells = rows * static_cast<DWORD>(info.dwSize.X);
    DWORD done = 0;
    if (!FillConsoleOutputCharacterA(out.handle, BLANK, cells, top_left, &done) ||
        !FillConsoleOutputAttribute(out.handle, info.wAttributes, cells, top_left, &done) ||
        !SetConsoleCursorPosition(out.handle, top_left)) {
        write_failed();
    }
}

} // namespace

void start_output() {
    out.handle = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    out.is_console = GetConsoleScreenBufferInfo(out.handle, &info) != 0;
    // The console wraps at the width of its buffer, which is the window's unless scrolled.
    wrap::set_width(out.column, out.is_console ? info.dwSize.X : wrap::STREAM_COLUMNS);
}

void set_window_width(int32_t columns) {
    if (out.is_console) {
        wrap::set_width(out.column, columns);
    }
}

} // namespace console::windows

namespace console {

namespace detail {

void put_chars(std::string_view chars) {
    for (const char given : chars) {
        const char c = wrap::printable(given);
        windows::emit(std::string_view(&c, 1));
        if (wrap::put_fills_row(windows::out.column)) {
            windows::emit_line_end();
        }
    }
}

void flush_output() {
    windows::send_pending();
}

} // namespace detail

void clear_screen() {
    if (windows::out.is_console) {
        windows::send_pending();
        windows::clear_window();
        wrap::row_ended(windows::out.column);
    } else {
        windows::emit(wrap::HOME_AND_CLEAR);
        wrap::row_ended(windows::out.column);
        windows::send_pending();
    }
}

void end_line() {
    windows::emit_line_end();
    windows::send_pending();
}

} // namespace console
