// SPDX-License-Identifier: MIT
// Output to the console, or to the file or pipe standard output is: wrapped by the console's
// own column (line_wrap) and written out before every operation returns. A console window is
// cleared through its screen buffer; a file or pipe gets the same bytes as from a terminal.
#include "console/console.hpp"
#include "console/line_wrap.hpp"
#include "console/output_sink.hpp"
#include "console/windows/console_parts.hpp"

namespace console::windows {

namespace {

constexpr char BLANK = ' ';

struct Output {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool is_console = false;
    wrap::Output text;
};

Output out; // NOLINT: the one console of the process

[[noreturn]] void write_failed() {
    const DWORD error = GetLastError();
    fatal_system_error("cannot write to standard output", error != 0 ? error : ERROR_WRITE_FAULT);
}

int32_t window_columns(const CONSOLE_SCREEN_BUFFER_INFO& info) {
    return info.srWindow.Right - info.srWindow.Left + 1;
}

// A buffer wider than the window (a common setting) scrolls sideways: the game's rows start
// at the buffer's first column, so the window goes back there, keeping its size.
void show_first_column(CONSOLE_SCREEN_BUFFER_INFO& info) {
    if (info.srWindow.Left == 0) {
        return;
    }
    SMALL_RECT window = info.srWindow;
    window.Right = static_cast<SHORT>(window.Right - window.Left);
    window.Left = 0;
    if (SetConsoleWindowInfo(out.handle, TRUE, &window)) {
        info.srWindow = window;
    }
}

// Blanks every row of the window and puts the cursor at the window's top-left cell; the rows
// that follow wrap at the window's width, whatever it is now.
void clear_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out.handle, &info)) {
        write_failed();
    }
    show_first_column(info);
    wrap::set_width(out.text, window_columns(info));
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
    // Rows end at the window's width: a buffer wider than the window would hide their ends.
    wrap::set_width(out.text, out.is_console ? window_columns(info) : wrap::STREAM_COLUMNS);
}

void follow_window_size() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out.is_console && GetConsoleScreenBufferInfo(out.handle, &info)) {
        wrap::set_width(out.text, window_columns(info));
    }
}

} // namespace console::windows

namespace console {

namespace wrap {

void write_out(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(windows::out.handle, data, static_cast<DWORD>(size), &written, nullptr) ||
            written == 0) {
            windows::write_failed();
        }
        data += written;
        size -= written;
    }
}

} // namespace wrap

namespace detail {

void put_chars(std::string_view chars) {
    for (const char c : chars) {
        wrap::add_char(windows::out.text, wrap::printable(c));
    }
}

void flush_output() {
    wrap::send(windows::out.text);
}

} // namespace detail

void clear_screen() {
    if (windows::out.is_console) {
        wrap::send(windows::out.text);
        windows::clear_window();
        wrap::column_to_start(windows::out.text);
    } else {
        wrap::add_clear(windows::out.text);
        wrap::send(windows::out.text);
    }
}

void end_line() {
    wrap::add_line_end(windows::out.text);
    wrap::send(windows::out.text);
}

} // namespace console
