// SPDX-License-Identifier: MIT
// The fatal error's report line: control characters blanked, every other byte kept as it came,
// whether the machine's char is signed or not.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/report_line.hpp"

namespace {

std::string appended(std::string_view text) {
    console::report::Line line;
    console::report::append(line, text);
    return {line.chars.data(), line.size};
}

TEST(ReportLine, BlanksControlCharactersAndKeepsEveryOtherByte) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"no\x01tab\tor\nline\x1f"sv, "no tab or line "sv},
        {"\x00\x1b[2J"sv, "  [2J"sv},
        {" ~\x7f"sv, " ~\x7f"sv},
        // Bytes from 0x80 up: negative where char is signed, and never controls.
        {"caf\xc3\xa9 \x80\xff"sv, "caf\xc3\xa9 \x80\xff"sv},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(appended(c.text), c.shown) << "from \"" << c.text << '"';
    }
}

TEST(ReportLine, KeepsRoomForTheLineEndOfAReportTooLong) {
    const std::string report(2 * console::report::CAPACITY, '\xe9');
    const console::report::Line line = console::report::fatal_line(report, "\r\n");
    const std::string text(line.chars.data(), line.size);
    ASSERT_EQ(text.size(), console::report::CAPACITY);
    EXPECT_EQ(text.substr(0, 10), "gridtake: ");
    EXPECT_EQ(text.substr(text.size() - 3), "\xe9\r\n");
}

} // namespace
