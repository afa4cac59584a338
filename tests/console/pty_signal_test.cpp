// SPDX-License-Identifier: MIT
// The real program and the signals of a terminal's life: the break key and the signals that
// end it, a crash, suspending and continuing, keys typed ahead of a suspend, and a change of
// the window's size.
#include <gtest/gtest.h>

#include <csignal>

#include "pty_play.hpp"

namespace {

using pty_board::Board;

using pty_play::Action;
using pty_play::perform;

struct EndingCase {
    Action action;
    int status;  // as a shell shows it
    bool killed; // dies by the signal, after restoring the terminal, rather than exiting
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.action.name << ", status " << c.status;
}

EndingCase exits(const char* name, int signal) {
    return {{name, "", signal}, 128 + signal, false};
}

EndingCase dies(const char* name, int signal) {
    return {{name, "", signal}, 128 + signal, true};
}

class EndingSignal : public ::testing::TestWithParam<EndingCase> {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_P(EndingSignal, EndsAtOnceWithTheTerminalRestored) {
    const std::optional<Board> started = pty_play::start_game(session, pty_play::options());
    ASSERT_TRUE(started);
    const std::optional<Board> board = pty_play::settle(session, *started);
    ASSERT_TRUE(board);
    perform(session, GetParam().action);
    ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), GetParam().status)
        << pty_session::describe_state(session);
    EXPECT_EQ(session.state,
              GetParam().killed ? pty_session::ChildState::killed : pty_session::ChildState::exited)
        << pty_session::describe_state(session);
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << pty_session::settings_mismatch(now, session.start_settings);
    // The screen keeps its last contents.
    ASSERT_TRUE(pty_session::sync_output(session));
    const std::optional<Board> left = pty_board::read_board(session.screen);
    ASSERT_TRUE(left) << pty_screen::dump(session.screen);
    EXPECT_EQ(left->rows, board->rows) << pty_screen::dump(session.screen);
}

// Every signal whose default action ends a process; Ctrl+C is a key, so SIGINT comes from kill.
INSTANTIATE_TEST_SUITE_P(RealBinary, EndingSignal,
                         ::testing::Values(EndingCase{{"CtrlBackslash", "\x1c", 0}, 131, false},
                                           exits("Sigterm", SIGTERM), exits("Sighup", SIGHUP),
                                           exits("Sigint", SIGINT), exits("Sigusr1", SIGUSR1),
                                           exits("Sigusr2", SIGUSR2), exits("Sigalrm", SIGALRM),
                                           exits("Sigvtalrm", SIGVTALRM), exits("Sigprof", SIGPROF),
                                           exits("Sigxcpu", SIGXCPU), exits("Sigxfsz", SIGXFSZ),
                                           exits("Sigpoll", SIGPOLL), exits("Sigtrap", SIGTRAP),
                                           exits("Sigsys", SIGSYS), dies("Sigabrt", SIGABRT),
                                           dies("Sigsegv", SIGSEGV), dies("Sigbus", SIGBUS),
                                           dies("Sigfpe", SIGFPE), dies("Sigill", SIGILL)),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             return std::string(info.param.action.name);
                         });

class Suspend : public ::testing::TestWithParam<Action> {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_P(Suspend, StopsWithTheStartSettingsAndComesBackRepainted) {
    const std::optional<Board> started = pty_play::start_game(session, pty_play::options());
    ASSERT_TRUE(started);
    // A line under the board, which the repaint must bring back as well.
    const std::optional<Board> board = pty_play::settle(session, *started);
    ASSERT_TRUE(board);
    const termios single_key = pty_session::current_settings(session);

    // A key typed just before the suspend is taken once, before or after it.
    pty_session::send(session, "0");
    perform(session, GetParam());
    ASSERT_TRUE(pty_session::wait_for_stop(session)) << pty_session::describe_state(session);
    const termios stopped = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(stopped, session.start_settings))
        << pty_session::settings_mismatch(stopped, session.start_settings);

    const std::optional<Board> repainted = pty_play::continue_and_wait_for_repaint(
        session, *board, {pty_board::REFUSED_KEY, pty_board::REFUSED_KEY});
    ASSERT_TRUE(repainted) << "no repaint after continuing";
    EXPECT_TRUE(pty_session::wait_for_settings(session, single_key))
        << pty_session::settings_mismatch(pty_session::current_settings(session), single_key);

    // A key after continuing is taken exactly once: one move and the machine's reply, and
    // the next key is the next thing that the game reads.
    const int row = pty_board::number_rows(*repainted, repainted->marker_col).front();
    const std::optional<pty_play::Move> move = pty_play::play_move(session, *repainted, row);
    ASSERT_TRUE(move);
    ASSERT_FALSE(move->game_over);
    pty_session::send(session, "0");
    const std::optional<Board> refused =
        pty_play::wait_for_lines_below(session, move->after, {pty_board::REFUSED_KEY});
    ASSERT_TRUE(refused);
    pty_play::quit(session, *refused);
}

INSTANTIATE_TEST_SUITE_P(
    RealBinary, Suspend,
    ::testing::Values(Action{"CtrlZ", "\x1a", 0}, Action{"Sigtstp", "", SIGTSTP},
                      Action{"Sigttin", "", SIGTTIN}, Action{"Sigttou", "", SIGTTOU}),
    [](const ::testing::TestParamInfo<Action>& info) { return std::string(info.param.name); });

class Resize : public ::testing::Test {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_F(Resize, RepaintsWrappedForTheNewWidth) {
    const std::optional<Board> started = pty_play::start_game(session, pty_play::options(80, 25));
    ASSERT_TRUE(started);
    const std::optional<Board> board = pty_play::settle(session, *started);
    ASSERT_TRUE(board);

    // Wide enough for line 2 whole. A key typed just before the resize is taken once.
    pty_session::send(session, "0");
    pty_session::resize(session, 100, 25);
    const std::vector<std::string> refused_twice{pty_board::REFUSED_KEY, pty_board::REFUSED_KEY};
    ASSERT_TRUE(pty_play::wait_for_lines_below(session, *board, refused_twice))
        << "no repaint at 100 columns";
    EXPECT_EQ(pty_screen::row(session.screen, 2),
              "Press the number keys 1-6 to select a row. The machine will then select a "
              "number from somewhere");
    EXPECT_EQ(pty_screen::row(session.screen, 3), "from column.Push q to Quit the game");

    // Exactly as wide as line 1, which then leaves an empty row; line 2 goes on in the next.
    pty_session::resize(session, 65, 25);
    const std::optional<Board> narrow =
        pty_play::wait_for_lines_below(session, *board, refused_twice);
    ASSERT_TRUE(narrow) << "no repaint at 65 columns";
    EXPECT_EQ(pty_screen::row(session.screen, 1),
              "Take a number from a row, from the column where the #### tile is.");
    EXPECT_EQ(pty_screen::row(session.screen, 2), "");
    EXPECT_EQ(pty_screen::row(session.screen, 3),
              "Press the number keys 1-6 to select a row. The machine will then");
    EXPECT_EQ(pty_screen::row(session.screen, 4), "select a number from somewhere");
    EXPECT_EQ(narrow->score_row, 20);

    // The game goes on in the new width.
    const int row = pty_board::number_rows(*narrow, narrow->marker_col).front();
    const std::optional<pty_play::Move> move = pty_play::play_move(session, *narrow, row);
    ASSERT_TRUE(move);
    pty_play::quit(session, move->after);
}

// Keys typed while the program is busy, then a suspend: the program takes them in, leaves
// none for the shell, and the game takes them once it is continued.
class TypeAhead : public ::testing::Test {
  protected:
    // The game waits for a key, suspended with Ctrl+Z.
    void SetUp() override {
        const std::optional<Board> started = pty_play::start_game(session, pty_play::options());
        ASSERT_TRUE(started);
        const std::optional<Board> board = pty_play::settle(session, *started);
        ASSERT_TRUE(board);
        single_key = pty_session::current_settings(session);
        const int row = pty_board::number_rows(*board, board->marker_col).front();
        row_key = static_cast<char>('0' + row);
        pty_session::send(session, "\x1a");
        ASSERT_TRUE(pty_session::wait_for_stop(session)) << pty_session::describe_state(session);
    }
    void TearDown() override { pty_session::finish(session); }

    // Continues the program into its repaint, kept waiting by holding its output back, types
    // `keys` meanwhile and suspends it again, with SIGTSTP at a known moment: it reads nothing
    // in between but what the suspend takes in.
    void continue_type_and_suspend(const std::string& keys) {
        pty_session::hold_output(session, true);
        pty_session::send_signal(session, SIGCONT);
        ASSERT_TRUE(pty_session::wait_until(session, [](const pty_session::Session& s) {
            return s.state != pty_session::ChildState::stopped;
        }));
        ASSERT_TRUE(pty_session::wait_for_settings(session, single_key));
        ASSERT_TRUE(pty_session::send_within(session, keys)) << "the terminal is full";
        pty_session::send_signal(session, SIGTSTP);
        pty_session::hold_output(session, false);
        ASSERT_TRUE(pty_session::wait_for_stop(session)) << pty_session::describe_state(session);
    }

    // Nothing typed is left for the shell, and once continued the game takes the kept keys:
    // "q" to quit, then the move that ends the program.
    void check_keys_kept() {
        const std::optional<std::string> left = pty_session::typed_line(session);
        ASSERT_TRUE(left) << "the terminal gave no line";
        EXPECT_TRUE(left->empty())
            << left->size() << " bytes left for the shell: " << left->substr(0, 40) << "...";
        pty_session::send_signal(session, SIGCONT);
        ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
        EXPECT_EQ(pty_session::shell_status(session), 0) << pty_session::describe_state(session);
    }

    pty_session::Session session;
    termios single_key{};
    char row_key = 0;
};

TEST_F(TypeAhead, KeysTypedBeforeASuspendStayWithTheGame) {
    continue_type_and_suspend(std::string(299, 'q') + row_key);
    ASSERT_FALSE(HasFatalFailure());
    check_keys_kept();
}

TEST_F(TypeAhead, PastItsBoundTheGameThrowsKeysAwayRatherThanLeaveThemToTheShell) {
    // 64 KiB kept, the move last; then more keys, which the game must not take and the shell
    // must not get. A terminal holds far less, so the keys go in rounds, each taken in by a
    // suspend.
    constexpr std::size_t KEPT = 64 * 1024;
    constexpr std::size_t ROUND = 8 * 1024;
    const std::string keys = std::string(KEPT - 1, 'q') + row_key + std::string(ROUND, '0');
    for (std::size_t at = 0; at < keys.size() && !HasFatalFailure(); at += ROUND) {
        continue_type_and_suspend(keys.substr(at, ROUND));
    }
    ASSERT_FALSE(HasFatalFailure());
    check_keys_kept();
}

TEST_F(Resize, AWindowOfNoSizeCountsAsEightyByTwentyFive) {
    const std::optional<Board> started = pty_play::start_game(session, pty_play::options(80, 25));
    ASSERT_TRUE(started);
    const std::optional<Board> board = pty_play::settle(session, *started);
    ASSERT_TRUE(board);
    const std::vector<std::string> below = board->below;

    // Some lines report 0 columns and 0 rows: the screen is painted again for 80 x 25.
    pty_screen::reset(session.screen, 80, 25);
    pty_session::report_size(session, 0, 0);
    ASSERT_TRUE(pty_play::wait_for_lines_below(session, *board, below))
        << "no repaint for a size of 0 x 0";

    // And after a suspend.
    pty_session::send(session, "\x1a");
    ASSERT_TRUE(pty_session::wait_for_stop(session)) << pty_session::describe_state(session);
    const std::optional<Board> repainted =
        pty_play::continue_and_wait_for_repaint(session, *board, below);
    ASSERT_TRUE(repainted) << "no repaint after continuing";
    pty_play::quit(session, *repainted);
}

} // namespace
