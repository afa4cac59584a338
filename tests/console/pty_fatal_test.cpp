// SPDX-License-Identifier: MIT
// The real program when its output fails or its input ends: it ends at once with status 1 and
// a one-line report on standard error, the terminal's settings put back where it has one. When
// the terminal itself goes away, that is a hang-up: status 129, and nothing to report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <poll.h>
#include <unistd.h>

#include "pty_play.hpp"

namespace {

using pty_session::Input;
using pty_session::Output;

enum class Trouble {
    none,               // the output fails by itself
    input_ends_at_once, // the input pipe is closed as the program starts
    input_ends_later,   // the input pipe is closed while the program waits for a key
};

struct FatalCase {
    const char* name;
    Input input;
    Output output;
    Trouble trouble;
};

void PrintTo(const FatalCase& c, std::ostream* out) {
    *out << c.name;
}

class FatalEnd : public ::testing::TestWithParam<FatalCase> {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_P(FatalEnd, EndsWithStatusOneAndAOneLineReport) {
    const FatalCase& c = GetParam();
    pty_session::Options chosen = pty_play::options();
    chosen.input = c.input;
    chosen.output = c.output;
    pty_session::start(session, chosen);
    if (c.trouble == Trouble::input_ends_at_once) {
        pty_session::close_input_pipe(session);
    } else if (c.trouble == Trouble::input_ends_later) {
        const std::optional<pty_board::Board> board = pty_play::wait_for_board(
            session, [](const pty_board::Board& b) { return pty_play::is_fresh(b); },
            "the first screen");
        ASSERT_TRUE(board);
        ASSERT_TRUE(pty_play::settle(session, *board));
        pty_session::close_input_pipe(session);
    }
    // Ending at all within the deadline shows that the program neither waits on nor spins.
    ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), 1) << pty_session::describe_state(session);
    const std::string& report = session.error_output;
    EXPECT_GT(report.size(), 1u);
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_TRUE(report.ends_with('\n')) << report;
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << "now:   " << pty_session::describe(now)
        << "\nstart: " << pty_session::describe(session.start_settings);
}

INSTANTIATE_TEST_SUITE_P(RealBinary, FatalEnd,
                         ::testing::Values(FatalCase{"OutputOnAFullDevice", Input::terminal,
                                                     Output::dev_full, Trouble::none},
                                           FatalCase{"OutputIntoAClosedPipe", Input::terminal,
                                                     Output::closed_pipe, Trouble::none},
                                           FatalCase{"InputPipeEndsAtOnce", Input::pipe,
                                                     Output::terminal, Trouble::input_ends_at_once},
                                           FatalCase{"InputPipeEndsWhileWaiting", Input::pipe,
                                                     Output::terminal, Trouble::input_ends_later}),
                         [](const ::testing::TestParamInfo<FatalCase>& info) {
                             return std::string(info.param.name);
                         });

struct HangUpCase {
    const char* name;
    bool pass_on_hangup;
};

void PrintTo(const HangUpCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalGoesAway : public ::testing::TestWithParam<HangUpCase> {};

// The window is closed while the program waits for a key. With a shell that passes the
// hang-up on, SIGHUP races the failed read of the terminal, so the trial is repeated; either
// way it is a hang-up.
TEST_P(TerminalGoesAway, EndsAsAHangUpEveryTime) {
    constexpr int TRIALS = 20;
    for (int trial = 1; trial <= TRIALS && !HasFailure(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        pty_session::Session session;
        pty_session::Options chosen = pty_play::options();
        chosen.pass_on_hangup = GetParam().pass_on_hangup;
        const std::optional<pty_board::Board> board = pty_play::start_game(session, chosen);
        ASSERT_TRUE(board);
        ASSERT_TRUE(pty_play::settle(session, *board));
        pty_session::close_master(session);
        EXPECT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
        EXPECT_EQ(pty_session::shell_status(session), 129) << pty_session::describe_state(session);
        EXPECT_EQ(session.error_output, "");
        pty_session::finish(session);
    }
}

// Reads the program's output from the master side of its own terminal until the score line
// has come, that is, until the program waits for a key; false when it does not come in time.
bool read_until_scores(int master) {
    std::string seen;
    const auto deadline = pty_session::Clock::now() + pty_session::DEFAULT_WAIT;
    while (seen.find("Players Point") == std::string::npos) {
        pollfd pfd{master, POLLIN, 0};
        if (pty_session::Clock::now() >= deadline || poll(&pfd, 1, 100) < 0) {
            return false;
        }
        std::array<char, 4096> chunk{};
        const ssize_t got =
            (pfd.revents & POLLIN) != 0 ? read(master, chunk.data(), chunk.size()) : 0;
        if (got > 0) {
            seen.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }
    return true;
}

// The window of the program's output closes while its input, another terminal, stays: the next
// write fails, and that too is a hang-up.
TEST(TerminalGoesAwayUnderTheOutput, EndsAsAHangUp) {
    pty_session::Session session;
    pty_session::Options chosen = pty_play::options();
    chosen.output = Output::second_terminal;
    pty_session::start(session, chosen);
    ASSERT_TRUE(read_until_scores(session.output_master));
    close(session.output_master);
    session.output_master = -1;
    pty_session::send(session, "0"); // refused: a message to write
    EXPECT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), 129) << pty_session::describe_state(session);
    EXPECT_EQ(session.error_output, "");
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << "now:   " << pty_session::describe(now)
        << "\nstart: " << pty_session::describe(session.start_settings);
    pty_session::finish(session);
}

INSTANTIATE_TEST_SUITE_P(RealBinary, TerminalGoesAway,
                         ::testing::Values(HangUpCase{"ShellPassesTheHangUpOn", true},
                                           HangUpCase{"OnlyTheTerminalTells", false}),
                         [](const ::testing::TestParamInfo<HangUpCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
