// SPDX-License-Identifier: MIT
// The Windows console's set-up, its tidying and its fatal exit.
#include <array>
#include <charconv>

#include "console/console.hpp"
#include "console/report_line.hpp"
#include "console/windows/console_parts.hpp"

namespace console {

namespace {

constexpr UINT FATAL_STATUS = 1;
constexpr std::string_view REPORT_LINE_END = "\r\n";

bool prepared = false; // NOLINT: the one console of the process

void append_error_number(report::Line& line, DWORD error) {
    std::array<char, 16> number{};
    const auto end = std::to_chars(number.data(), number.data() + number.size(), error).ptr;
    report::append(line, "(error ");
    report::append(line,
                   std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
    report::append(line, ")");
}

// The system's own words for `error`, without the line end it comes with, in the console's
// output code page: a file or pipe on standard error is most often shown in the console.
void append_error_text(report::Line& line, DWORD error) {
    std::array<wchar_t, 256> wide{};
    const DWORD wide_size =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, wide.data(), static_cast<DWORD>(wide.size()), nullptr);
    std::array<char, 512> text{};
    const UINT code_page = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : CP_ACP;
    int size =
        wide_size == 0
            ? 0
            : WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide_size),
                                  text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    while (size > 0 &&
           (text[size - 1] == '\r' || text[size - 1] == '\n' || text[size - 1] == ' ')) {
        --size;
    }
    if (size > 0) {
        report::append(line, std::string_view(text.data(), static_cast<std::size_t>(size)));
        report::append(line, " ");
    }
    append_error_number(line, error);
}

// The report of a failed system call, for a console window: in UTF-16, so that the system's
// words for the error, in the system's language, show as they are whatever the console's code
// page. Text written by WriteFile would be read in the output code page, and the ANSI text of
// the error would come out garbled.
struct WideLine {
    std::array<wchar_t, report::CAPACITY> chars{};
    std::size_t size = 0;
};

void append_wide(WideLine& line, std::string_view ascii) {
    for (const char c : ascii) {
        if (line.size < line.chars.size()) {
            line.chars[line.size++] = static_cast<wchar_t>(static_cast<unsigned char>(c));
        }
    }
}

void append_system_text(WideLine& line, DWORD error) {
    constexpr std::size_t ROOM_AFTER = 32; // for " (error N)" and the line end
    const std::size_t room = line.chars.size() - line.size - ROOM_AFTER;
    DWORD size =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, line.chars.data() + line.size, static_cast<DWORD>(room), nullptr);
    while (size > 0 && line.chars[line.size + size - 1] <= L' ') {
        --size; // the line end that the text comes with
    }
    for (DWORD i = 0; i < size; ++i) {
        wchar_t& c = line.chars[line.size + i];
        c = c < L' ' ? L' ' : c;
    }
    line.size += size;
    if (size > 0) {
        append_wide(line, " ");
    }
}

// False when standard error is no console window.
bool report_to_console(std::string_view what, DWORD error) {
    const HANDLE error_output = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(error_output, &mode)) {
        return false;
    }
    report::Line start;
    report::append(start, what);
    report::append(start, ": ");
    const report::Line prefix =
        report::fatal_line(std::string_view(start.chars.data(), start.size), "");
    WideLine line;
    append_wide(line, std::string_view(prefix.chars.data(), prefix.size));
    append_system_text(line, error);
    report::Line number;
    append_error_number(number, error);
    append_wide(line, std::string_view(number.chars.data(), number.size));
    append_wide(line, REPORT_LINE_END);
    std::size_t sent = 0;
    DWORD written = 0;
    while (sent < line.size &&
           WriteConsoleW(error_output, line.chars.data() + sent,
                         static_cast<DWORD>(line.size - sent), &written, nullptr) &&
           written > 0) {
        sent += written;
    }
    return true;
}

} // namespace

void prepare() {
    if (prepared) {
        return;
    }
    prepared = true;
    windows::save_start_modes();
    windows::install_crash_handler();
    windows::install_control_handler();
    windows::start_output();
    windows::start_input();
    windows::enter_single_key_mode();
}

void restore() {
    windows::leave_single_key_mode();
    if (prepared) {
        windows::remove_control_handler();
        prepared = false;
    }
}

void fatal_error(std::string_view report) {
    windows::leave_single_key_mode();
    const report::Line line = report::fatal_line(report, REPORT_LINE_END);
    // Standard error is the last resort: if it fails too, there is no one left to tell.
    const HANDLE error_output = GetStdHandle(STD_ERROR_HANDLE);
    std::size_t sent = 0;
    DWORD written = 0;
    while (sent < line.size &&
           WriteFile(error_output, line.chars.data() + sent, static_cast<DWORD>(line.size - sent),
                     &written, nullptr) &&
           written > 0) {
        sent += written;
    }
    ExitProcess(FATAL_STATUS);
}

namespace windows {

void fatal_system_error(std::string_view what, DWORD error) {
    leave_single_key_mode();
    if (report_to_console(what, error)) {
        ExitProcess(FATAL_STATUS);
    }
    report::Line line;
    report::append(line, what);
    report::append(line, ": ");
    append_error_text(line, error);
    fatal_error(std::string_view(line.chars.data(), line.size));
}

} // namespace windows

} // namespace console
