// SPDX-License-Identifier: MIT
// The real program as a background job: started with "&", or stopped with Ctrl+Z and
// continued with "bg". It stops when it touches the terminal (its settings, or with "stty
// tostop" its output), with the terminal's settings untouched; "kill %1" and "kill -HUP %1" (the
// signal, then SIGCONT) end it where it stands, and "fg" brings the game back.
#include <gtest/gtest.h>

#include <csignal>

#include "pty_play.hpp"

namespace {

using pty_board::Board;
using pty_session::ChildState;
using pty_session::Session;

enum class Way {
    started_in_background,
    started_in_background_writing, // keys from a pipe, output stopped by "stty tostop"
    suspended_then_bg,
};

struct JobCase {
    const char* name;
    Way way;
};

void PrintTo(const JobCase& c, std::ostream* out) {
    *out << c.name;
}

class BackgroundJob : public ::testing::TestWithParam<JobCase> {
  protected:
    void TearDown() override { pty_session::finish(session); }

    // Puts the program in the background the chosen way and waits until it stops there, at
    // its first touch of the terminal. The board it showed, if it had one.
    std::optional<Board> to_background() {
        std::optional<Board> board;
        if (GetParam().way != Way::suspended_then_bg) {
            pty_session::Options chosen = pty_play::options();
            chosen.background = true;
            if (GetParam().way == Way::started_in_background_writing) {
                chosen.input = pty_session::Input::pipe;
                chosen.stop_background_output = true;
            }
            pty_session::start(session, chosen);
        } else {
            const std::optional<Board> started = pty_play::start_game(session, pty_play::options());
            EXPECT_TRUE(started);
            board = started ? pty_play::settle(session, *started) : std::nullopt;
            EXPECT_TRUE(board);
            pty_session::send(session, "\x1a");
            EXPECT_TRUE(pty_session::wait_for_stop(session))
                << pty_session::describe_state(session);
            pty_session::continue_in_background(session);
        }
        const bool stopped = pty_session::wait_until(session, [](const Session& s) {
            return (s.state == ChildState::stopped && s.stop_signal == SIGTTOU) ||
                   pty_session::program_ended(s);
        });
        EXPECT_TRUE(stopped && session.state == ChildState::stopped)
            << "not stopped for touching the terminal; " << pty_session::describe_state(session);
        return board;
    }

    void expect_start_settings() {
        const termios now = pty_session::current_settings(session);
        EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
            << "now:   " << pty_session::describe(now)
            << "\nstart: " << pty_session::describe(session.start_settings);
    }

    Session session;
};

TEST_P(BackgroundJob, StopsWithTheTerminalUntouchedAndEndsOnKill) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "kill %1" : "kill -HUP %1");
        to_background();
        ASSERT_FALSE(HasFailure());
        expect_start_settings();
        pty_session::send_signal(session, signal);
        pty_session::send_signal(session, SIGCONT);
        ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
        EXPECT_EQ(pty_session::shell_status(session), 128 + signal)
            << pty_session::describe_state(session);
        expect_start_settings();
        pty_session::finish(session);
        session = Session{};
    }
}

TEST_P(BackgroundJob, ComesBackWithFg) {
    const std::optional<Board> board = to_background();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(pty_session::sync_output(session));
    pty_screen::reset(session.screen, 80, 25);
    pty_session::continue_in_foreground(session);
    // The first screen, or the board as it was with its line below.
    const std::optional<Board> shown = pty_play::wait_for_board(
        session,
        [&](const Board& b) {
            return board ? b.cells == board->cells && b.below == board->below
                         : pty_play::is_fresh(b) && b.below.empty();
        },
        "the game in the foreground");
    ASSERT_TRUE(shown);
    const int row = pty_board::number_rows(*shown, shown->marker_col).front();
    const std::optional<pty_play::Move> move = pty_play::play_move(session, *shown, row);
    ASSERT_TRUE(move);
    ASSERT_FALSE(move->game_over);
    pty_play::quit(session, move->after);
}

INSTANTIATE_TEST_SUITE_P(
    RealBinary, BackgroundJob,
    ::testing::Values(JobCase{"StartedWithAmpersand", Way::started_in_background},
                      JobCase{"StartedWithAmpersandWritingWithTostop",
                              Way::started_in_background_writing},
                      JobCase{"CtrlZThenBg", Way::suspended_then_bg}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

} // namespace
