// SPDX-License-Identifier: MIT
// The command line, on string streams: what is written where, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/arguments.hpp"

namespace {

struct Answer {
    std::optional<int32_t> status;
    std::string out;
    std::string err;
};

// What a console would add to the usage: its own exit statuses and keys.
constexpr std::string_view CONSOLE_NOTES = "  9          a status of the console's\n\nIts keys.\n";

Answer answer(const std::vector<std::string_view>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Answer result;
    result.status = gridtake::answer_arguments(arguments, CONSOLE_NOTES, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::string refusal(std::string_view kind, std::string_view shown) {
    return "gridtake: " + std::string(kind) + " argument '" + std::string(shown) +
           "'; try 'gridtake --help'\n";
}

TEST(Arguments, NoneStartsAGameWithoutAWord) {
    const Answer got = answer({});
    EXPECT_EQ(got.status, std::nullopt);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
}

TEST(Arguments, HelpPrintsTheUsageOnStandardOutput) {
    const Answer got = answer({"--help"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    ASSERT_TRUE(got.out.starts_with("Usage: gridtake [--help | --version]\n")) << got.out;
    // The console's notes close it, right under the game's own exit statuses.
    EXPECT_TRUE(got.out.ends_with("  2          a bad argument\n" + std::string(CONSOLE_NOTES)))
        << got.out;
    // The game, its keys, the options and every exit status, each on a line of its own.
    for (const std::string_view line :
         {"  1 to 6 ", "  q ", "  --help ", "  --version ", "  0 ", "  1 ", "  2 "}) {
        EXPECT_NE(got.out.find("\n" + std::string(line)), std::string::npos) << line;
    }
    std::istringstream lines(got.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << "too wide for a terminal: " << line;
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= ' '; })) << line;
    }
}

TEST(Arguments, VersionPrintsTheNameAndTheProjectsVersion) {
    const Answer got = answer({"--version"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, "gridtake " GRIDTAKE_VERSION "\n");
    EXPECT_EQ(got.err, "");
}

struct Refused {
    std::vector<std::string_view> arguments;
    std::string_view kind;
    std::string_view shown; // the refused argument as the line shows it
};

TEST(Arguments, AnythingElseIsRefusedInOneLineOnStandardErrorWithStatusTwo) {
    const std::vector<Refused> cases{
        {{"x"}, "unknown", "x"},
        {{"-"}, "unknown", "-"},
        {{"--"}, "unknown", "--"},
        {{""}, "unknown", ""},
        {{"-h"}, "unknown", "-h"},
        {{"--hel"}, "unknown", "--hel"},
        {{"--HELP"}, "unknown", "--HELP"},
        {{"--help=yes"}, "unknown", "--help=yes"},
        {{"x", "--help"}, "unknown", "x"},
        {{"--help", "x"}, "unexpected", "x"},
        {{"--version", "--help"}, "unexpected", "--help"},
        {{"--help", "--help"}, "unexpected", "--help"},
        {{"--", "--help"}, "unknown", "--"},
        {{"--help", ""}, "unexpected", ""},
    };
    for (const Refused& c : cases) {
        const Answer got = answer(c.arguments);
        SCOPED_TRACE(got.err);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, refusal(c.kind, c.shown));
    }
}

TEST(Arguments, ARefusedArgumentReachesTheTerminalWithoutItsControlCharacters) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"a\x1b[2Jb", "a\\x1b[2Jb"},   // ESC
        {"\t\r\n", "\\x09\\x0d\\x0a"}, // any C0 control
        {"\x7f", "\\x7f"},             // DEL
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"}, // C1 CSI, encoded in UTF-8
        {"\x9b"
         "2J",
         "\\x9b2J"},                                  // C1 CSI, a raw byte
        {"\xc0\x9b", "\\xc0\\x9b"},                   // an overlong form of ESC
        {"\xe2\x80", "\\xe2\\x80"},                   // cut short
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},     // the first printable characters past C1
        {"\xe2\x80\x94help", "\xe2\x80\x94help"},     // a dash pasted in place of --
        {"\xf0\x9f\x8e\xb2", "\xf0\x9f\x8e\xb2"},     // four bytes
        {"~ ", "~ "},
    };
    for (const auto& [argument, shown] : cases) {
        const Answer got = answer({argument});
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.err, refusal("unknown", shown));
    }
}

// Takes every byte, as a full device does, until the flush: then the write fails.
struct FailsOnFlush : std::streambuf {
    int overflow(int c) override { return c; }
    int sync() override { return -1; }
};

TEST(Arguments, AFailedWriteOfTheAnswerIsAFatalErrorNeverASuccess) {
    for (const std::string_view asked : {"--help", "--version"}) {
        FailsOnFlush fails_on_flush;
        std::ostream flushed_in_vain(&fails_on_flush);
        std::ostream without_a_buffer(nullptr);
        for (std::ostream* out : {&flushed_in_vain, &without_a_buffer}) {
            std::ostringstream err;
            const std::vector<std::string_view> arguments{asked};
            EXPECT_EQ(gridtake::answer_arguments(arguments, CONSOLE_NOTES, *out, err), 1) << asked;
            const std::string report = err.str();
            EXPECT_TRUE(report.starts_with("gridtake: cannot write to standard output")) << report;
            EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
            EXPECT_TRUE(report.ends_with('\n')) << report;
        }
    }
}

} // namespace
