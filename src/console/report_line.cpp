// SPDX-License-Identifier: MIT
#include "console/report_line.hpp"

namespace console::report {

namespace {

constexpr std::string_view PROGRAM_NAME = "gridtake: ";

} // namespace

void append(Line& line, std::string_view text) {
    for (const char c : text) {
        if (line.size == line.chars.size()) {
            return;
        }
        // A control character would act on the terminal; bytes from 0x80 up belong to a
        // character of several bytes, and are kept whether char is signed or not.
        line.chars[line.size++] = static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    }
}

Line fatal_line(std::string_view report, std::string_view line_end) {
    Line line;
    append(line, PROGRAM_NAME);
    append(line, report.substr(0, CAPACITY - PROGRAM_NAME.size() - line_end.size()));
    for (const char c : line_end) {
        line.chars[line.size++] = c; // the report was cut to leave room for it
    }
    return line;
}

} // namespace console::report
