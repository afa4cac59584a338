// SPDX-License-Identifier: MIT
// The real program's command line, run from a terminal as a user runs it: what it writes
// where, its exit status, and that the terminal is left alone, neither written to by the game
// nor switched to single-key mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "game/arguments.hpp"
#include "pty_emulator.hpp"
#include "pty_session.hpp"

namespace {

using pty_session::Output;

enum class Answer { on_output, on_error, write_report, broken_pipe };

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    Output output;
    Answer answer;
    bool sigpipe_ignored = false; // by the program's parent
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.name;
}

// What the program answers to `arguments`, its status and its text for the one stream it uses.
struct Expected {
    int status;
    std::string text;
};

Expected expected_answer(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    const std::optional<int32_t> status =
        gridtake::answer_arguments(views, console::usage_notes(), out, err);
    return {status.value_or(-1), out.str() + err.str()};
}

// The bytes that reached the terminal from the program, with the terminal's CR before each
// newline taken out, and without the test's own marker after them.
std::string from_program(const std::string& output) {
    std::string text = output.substr(0, output.find("\x1b]gridtake-test-sync-"));
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            plain += text[at];
        }
    }
    return plain;
}

class ArgumentsFromATerminal : public ::testing::TestWithParam<ArgumentsCase> {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_P(ArgumentsFromATerminal, AnswersAndEndsWithoutTouchingTheTerminal) {
    const ArgumentsCase& c = GetParam();
    pty_session::Options chosen{.program = GRIDTAKE_BINARY,
                                .arguments = c.arguments,
                                .output = c.output,
                                .emulator = pty_emulator::COMMAND};
    if (c.sigpipe_ignored) {
        chosen.ignored_signals = {SIGPIPE};
    }
    pty_session::start(session, chosen);
    // A program that started a game instead would wait for a key here until the deadline.
    ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    ASSERT_TRUE(pty_session::sync_output(session));
    const std::string on_terminal = from_program(session.output);
    const std::string& on_error = session.error_output;
    const Expected expected = expected_answer(c.arguments);
    switch (c.answer) {
    case Answer::on_output:
        EXPECT_EQ(pty_session::shell_status(session), 0);
        EXPECT_EQ(on_terminal, expected.text);
        if (c.arguments.front() == "--help") {
            // The terminal's own ways to suspend and end the game close the usage.
            EXPECT_TRUE(on_terminal.ends_with("Ctrl+Z suspends the game, and Ctrl+\\ ends it at "
                                              "once.\n"))
                << on_terminal;
        }
        EXPECT_EQ(on_error, "");
        break;
    case Answer::on_error:
        EXPECT_EQ(pty_session::shell_status(session), 2);
        EXPECT_EQ(on_terminal, "");
        EXPECT_EQ(on_error, expected.text);
        break;
    case Answer::write_report:
        EXPECT_EQ(pty_session::shell_status(session), 1);
        EXPECT_TRUE(on_error.starts_with("gridtake: cannot write to standard output: "))
            << on_error;
        EXPECT_EQ(std::count(on_error.begin(), on_error.end(), '\n'), 1) << on_error;
        EXPECT_TRUE(on_error.ends_with('\n')) << on_error;
        break;
    case Answer::broken_pipe:
        // What every program does when the reader of its output has gone, unless its parent
        // ignores SIGPIPE: then the write fails and is reported as above.
        EXPECT_EQ(pty_session::shell_status(session), 128 + SIGPIPE);
        EXPECT_EQ(on_error, "");
        break;
    }
    EXPECT_EQ(on_terminal.find('\x1b'), std::string::npos) << "the game wrote to the terminal";
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << "now:   " << pty_session::describe(now)
        << "\nstart: " << pty_session::describe(session.start_settings);
}

INSTANTIATE_TEST_SUITE_P(
    RealBinary, ArgumentsFromATerminal,
    ::testing::Values(
        ArgumentsCase{"Help", {"--help"}, Output::terminal, Answer::on_output},
        ArgumentsCase{"Version", {"--version"}, Output::terminal, Answer::on_output},
        ArgumentsCase{"UnknownArgument", {"x"}, Output::terminal, Answer::on_error},
        ArgumentsCase{"Dash", {"-"}, Output::terminal, Answer::on_error},
        ArgumentsCase{"EmptyArgument", {""}, Output::terminal, Answer::on_error},
        ArgumentsCase{"EscapeSequence", {"\x1b[2J\x1b[?1049h"}, Output::terminal, Answer::on_error},
        ArgumentsCase{"HelpAndMore", {"--help", "x"}, Output::terminal, Answer::on_error},
        ArgumentsCase{"HelpOnAFullDevice", {"--help"}, Output::dev_full, Answer::write_report},
        ArgumentsCase{
            "VersionOnAFullDevice", {"--version"}, Output::dev_full, Answer::write_report},
        ArgumentsCase{"HelpIntoAClosedPipe", {"--help"}, Output::closed_pipe, Answer::broken_pipe},
        ArgumentsCase{
            "VersionIntoAClosedPipe", {"--version"}, Output::closed_pipe, Answer::broken_pipe},
        ArgumentsCase{"HelpIntoAClosedPipeWithSigpipeIgnored",
                      {"--help"},
                      Output::closed_pipe,
                      Answer::write_report,
                      true},
        ArgumentsCase{"VersionIntoAClosedPipeWithSigpipeIgnored",
                      {"--version"},
                      Output::closed_pipe,
                      Answer::write_report,
                      true}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
        return std::string(info.param.name);
    });

// The signals by the names that the usage gives them.
int signal_named(const std::string& name) {
    const std::vector<std::pair<std::string, int>> names = {
        {"hang-up", SIGHUP},  {"SIGHUP", SIGHUP},   {"Ctrl+\\", SIGQUIT}, {"SIGQUIT", SIGQUIT},
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT},   {"SIGKILL", SIGKILL}, {"SIGPIPE", SIGPIPE},
        {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},
    };
    for (const auto& [known, signal_number] : names) {
        if (name == known) {
            return signal_number;
        }
    }
    return 0;
}

// Each status that the usage gives for a signal is 128 and that signal's number on this
// system, as a shell shows it: checked against the numbers themselves, not the same text.
TEST(Usage, TheStatusesItListsForSignalsAreTheirNumbersPlus128) {
    const std::string usage(console::usage_notes());
    const std::size_t open = usage.find("ended by signal n (");
    ASSERT_NE(open, std::string::npos) << usage;
    const std::size_t close = usage.find(')', open);
    ASSERT_NE(close, std::string::npos) << usage;
    std::istringstream listed(usage.substr(open + 19, close - open - 19));
    std::string entry;
    int checked = 0;
    while (std::getline(listed, entry, ',')) {
        std::istringstream words(entry);
        int status = 0;
        std::string name;
        ASSERT_TRUE(words >> status >> name) << "\"" << entry << "\" in " << usage;
        const int signal_number = signal_named(name);
        ASSERT_NE(signal_number, 0) << "no known signal: " << name;
        EXPECT_EQ(status, 128 + signal_number) << entry;
        ++checked;
    }
    EXPECT_GT(checked, 0) << usage;
}

} // namespace
