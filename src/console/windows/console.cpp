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

// The system's own words for `error`, without the line end it comes with.
void append_error_text(report::Line& line, DWORD error) {
    std::array<char, 256> text{};
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    while (size > 0 &&
           (text[size - 1] == '\r' || text[size - 1] == '\n' || text[size - 1] == ' ')) {
        --size;
    }
    if (size > 0) {
        report::append(line, std::string_view(text.data(), size));
        report::append(line, " ");
    }
    std::array<char, 16> number{};
    const auto end = std::to_chars(number.data(), number.data() + number.size(), error).ptr;
    report::append(line, "(error ");
    report::append(line,
                   std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
    report::append(line, ")");
}

} // namespace

void prepare() {
    if (prepared) {
        return;
    }
    prepared = true;
    windows::save_start_modes();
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
    report::Line line;
    report::append(line, what);
    report::append(line, ": ");
    append_error_text(line, error);
    fatal_error(std::string_view(line.chars.data(), line.size));
}

} // namespace windows

} // namespace console
