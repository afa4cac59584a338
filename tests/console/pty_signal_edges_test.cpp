// SPDX-License-Identifier: MIT
// The real program and the signals beyond the everyday ones: every signal the system has whose
// default action ends a process, found by trying each on a child of the test rather than
// listed, and signals that the program's parent left blocked.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "pty_play.hpp"

namespace {

using pty_board::Board;

enum class Default { ends, other, not_catchable };

// What the signal does by default, as a child of the test that raises it finds out.
Default default_action(int signal_number) {
    struct sigaction now {};
    // SIGKILL and SIGSTOP, and those the C library keeps for itself, take no handler.
    if (signal_number == SIGKILL || signal_number == SIGSTOP ||
        sigaction(signal_number, nullptr, &now) != 0) {
        return Default::not_catchable;
    }
    const pid_t child = fork();
    if (child == 0) {
        signal(signal_number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // To this thread: an emulator's own helper thread could take a signal sent to the process.
        raise(signal_number);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return Default::other;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == signal_number ? Default::ends
                                                                    : Default::other;
}

class EveryEndingSignal : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_P(EveryEndingSignal, RestoresTheTerminalAndEndsWith128PlusItsNumber) {
    const int signal_number = GetParam();
    const Default action = default_action(signal_number);
    if (action == Default::not_catchable) {
        GTEST_SKIP() << "no program can catch signal " << signal_number;
    }
    if (action == Default::other) {
        GTEST_SKIP() << "signal " << signal_number << " does not end a process by default";
    }
    if (signal_number == SIGPIPE) {
        GTEST_SKIP() << "ignored: a closed pipe is a failed write, with its report";
    }
    const std::optional<Board> started = pty_play::start_game(session, pty_play::options());
    ASSERT_TRUE(started);
    ASSERT_TRUE(pty_play::settle(session, *started));
    pty_session::send_signal(session, signal_number);
    ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), 128 + signal_number)
        << pty_session::describe_state(session);
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << pty_session::settings_mismatch(now, session.start_settings);
}

// Every number up to the last real-time signal; those that are no signal are skipped.
INSTANTIATE_TEST_SUITE_P(RealBinary, EveryEndingSignal, ::testing::Range(1, SIGRTMAX + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Signal" + std::to_string(info.param);
                         });

struct BlockedCase {
    pty_play::Action action;
    int status; // as a shell shows it; 0 where the program goes on
};

void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << c.action.name;
}

class InheritedMask : public ::testing::TestWithParam<BlockedCase> {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

// Started by a parent that left the signals of the terminal's life blocked, each still works.
TEST_P(InheritedMask, EverySignalTheProgramHandlesComesThrough) {
    const BlockedCase& c = GetParam();
    pty_session::Options chosen = pty_play::options();
    chosen.blocked_signals = {SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGQUIT, SIGINT, SIGCONT};
    const std::optional<Board> started = pty_play::start_game(session, chosen);
    ASSERT_TRUE(started);
    const std::optional<Board> board = pty_play::settle(session, *started);
    ASSERT_TRUE(board);
    if (c.action.signal == SIGWINCH) {
        // Painted again at the new size, the screen blank before.
        pty_session::resize(session, 100, 25);
        const std::optional<Board> repainted =
            pty_play::wait_for_lines_below(session, *board, board->below);
        ASSERT_TRUE(repainted) << "no repaint after a resize";
        pty_play::quit(session, *repainted);
        return;
    }
    if (c.action.signal == SIGTSTP) {
        pty_session::send_signal(session, SIGTSTP);
        ASSERT_TRUE(pty_session::wait_for_stop(session)) << pty_session::describe_state(session);
        const termios stopped = pty_session::current_settings(session);
        EXPECT_TRUE(pty_session::same_settings(stopped, session.start_settings))
            << pty_session::settings_mismatch(stopped, session.start_settings);
        const std::optional<Board> repainted =
            pty_play::continue_and_wait_for_repaint(session, *board, board->below);
        ASSERT_TRUE(repainted) << "no repaint after continuing";
        pty_play::quit(session, *repainted);
        return;
    }
    pty_play::perform(session, c.action);
    ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), c.status) << pty_session::describe_state(session);
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << pty_session::settings_mismatch(now, session.start_settings);
}

INSTANTIATE_TEST_SUITE_P(RealBinary, InheritedMask,
                         ::testing::Values(BlockedCase{{"Sigterm", "", SIGTERM}, 143},
                                           BlockedCase{{"Sighup", "", SIGHUP}, 129},
                                           BlockedCase{{"Sigint", "", SIGINT}, 130},
                                           BlockedCase{{"CtrlBackslash", "\x1c", 0}, 131},
                                           BlockedCase{{"CtrlZ", "", SIGTSTP}, 0},
                                           BlockedCase{{"Resize", "", SIGWINCH}, 0}),
                         [](const ::testing::TestParamInfo<BlockedCase>& info) {
                             return std::string(info.param.action.name);
                         });

// A stack overflow: the crash handler needs a stack of its own to put the terminal back.
TEST(StackOverflow, DiesBySigsegvWithTheTerminalRestored) {
    pty_session::Session session;
    pty_session::Options chosen = pty_play::options();
    chosen.program = STACK_OVERFLOW_PROGRAM;
    pty_session::start(session, chosen);
    ASSERT_TRUE(pty_session::wait_until(session, [](const pty_session::Session& s) {
        return pty_screen::row(s.screen, 1) == "ready";
    })) << pty_session::describe_state(session);
    EXPECT_FALSE(
        pty_session::same_settings(pty_session::current_settings(session), session.start_settings))
        << "not in single-key mode";
    pty_session::send(session, "x");
    ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    EXPECT_EQ(session.state, pty_session::ChildState::killed);
    EXPECT_EQ(session.kill_signal, SIGSEGV) << pty_session::describe_state(session);
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << pty_session::settings_mismatch(now, session.start_settings);
    pty_session::finish(session);
}

} // namespace
