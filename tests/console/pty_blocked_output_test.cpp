// SPDX-License-Identifier: MIT
// The real program when nothing reads its terminal (a stalled link, a paused window) and a
// write waits: a signal that ends it still ends it at once, a stop still stops it, and keys
// typed ahead for the game never reach the shell on the way out.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "pty_play.hpp"

namespace {

using pty_board::Board;
using namespace std::chrono_literals;

// How soon a signal must take effect although the terminal takes no output.
constexpr std::chrono::milliseconds AT_ONCE{1000};

bool terminal_full(const pty_session::Session& session) {
    pollfd pfd{session.slave, POLLOUT, 0};
    return poll(&pfd, 1, 0) == 0;
}

// Where the system tells it (Linux), whether the program sleeps in a write to a terminal;
// nothing where it does not.
std::optional<bool> waits_in_a_write(const pty_session::Session& session) {
    std::ifstream wchan("/proc/" + std::to_string(session.program) + "/wchan");
    std::string where;
    if (!(wchan >> where) || where == "0") {
        return std::nullopt;
    }
    return where == "wait_woken";
}

// Stops reading the terminal and makes the program paint its screen again and again (each
// resize is a repaint) until the terminal takes no more. The repaint that finds only the
// room left in the terminal's last buffer writes part of its bytes and waits for the rest:
// a write cut off part of the way through.
testing::AssertionResult stall_the_program(pty_session::Session& session) {
    session.terminal_stalled = true;
    constexpr int MAX_REPAINTS = 2000;
    int repaint = 0;
    const auto another = [&session, &repaint] {
        pty_session::report_size(session, ++repaint % 2 == 0 ? 79 : 80, 25);
    };
    // Quickly at first: the terminal also looks full while the program is in a write.
    while (!terminal_full(session) && repaint < MAX_REPAINTS) {
        another();
        std::this_thread::sleep_for(2ms);
    }
    // Then one at a time, until the program waits in one.
    while (repaint < MAX_REPAINTS) {
        another();
        std::this_thread::sleep_for(20ms);
        const std::optional<bool> waits = waits_in_a_write(session);
        if (!waits) {
            // Where the system does not tell, a few more make it most likely.
            for (int more = 0; more < 5; ++more) {
                another();
                std::this_thread::sleep_for(20ms);
            }
            return testing::AssertionSuccess();
        }
        if (*waits) {
            return testing::AssertionSuccess();
        }
    }
    return testing::AssertionFailure() << "the program never waited in a write";
}

struct StalledCase {
    pty_play::Action action;
    int status; // as a shell shows it; 0 for a stop
};

void PrintTo(const StalledCase& c, std::ostream* out) {
    *out << c.action.name;
}

class StalledTerminal : public ::testing::TestWithParam<StalledCase> {
  protected:
    void SetUp() override {
        const std::optional<Board> started = pty_play::start_game(session, pty_play::options());
        ASSERT_TRUE(started);
        ASSERT_TRUE(pty_play::settle(session, *started));
        ASSERT_TRUE(stall_the_program(session));
    }
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_P(StalledTerminal, ASignalTakesEffectAtOnce) {
    const StalledCase& c = GetParam();
    pty_play::perform(session, c.action);
    if (c.status == 0) {
        ASSERT_TRUE(pty_session::wait_for_stop(session, AT_ONCE))
            << pty_session::describe_state(session);
    } else {
        ASSERT_TRUE(pty_session::wait_for_exit(session, AT_ONCE))
            << pty_session::describe_state(session);
        EXPECT_EQ(pty_session::shell_status(session), c.status)
            << pty_session::describe_state(session);
    }
    const termios now = pty_session::current_settings(session);
    EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
        << pty_session::settings_mismatch(now, session.start_settings);
    if (c.status == 0) {
        // Continued with the terminal read again, it goes on and still answers a signal.
        session.terminal_stalled = false;
        pty_session::send_signal(session, SIGCONT);
        ASSERT_TRUE(pty_session::wait_until(session, [](const pty_session::Session& s) {
            return s.state != pty_session::ChildState::stopped;
        }));
        pty_session::send_signal(session, SIGTERM);
        ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
        EXPECT_EQ(pty_session::shell_status(session), 143);
    }
}

INSTANTIATE_TEST_SUITE_P(RealBinary, StalledTerminal,
                         ::testing::Values(StalledCase{{"Sigterm", "", SIGTERM}, 143},
                                           StalledCase{{"Sighup", "", SIGHUP}, 129},
                                           StalledCase{{"Sigint", "", SIGINT}, 130},
                                           StalledCase{{"CtrlBackslash", "\x1c", 0}, 131},
                                           StalledCase{{"Sigtstp", "", SIGTSTP}, 0},
                                           StalledCase{{"CtrlZ", "\x1a", 0}, 0}),
                         [](const ::testing::TestParamInfo<StalledCase>& info) {
                             return std::string(info.param.action.name);
                         });

class TypedAheadOnTheWayOut : public StalledTerminal {};

// Keys typed while the program cannot read them, then the program ends: none is left for
// the shell to run as a command.
TEST_P(TypedAheadOnTheWayOut, NoneReachesTheShell) {
    const StalledCase& c = GetParam();
    pty_session::send(session, "echo typed for the game");
    pty_play::perform(session, c.action);
    ASSERT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), c.status) << pty_session::describe_state(session);
    session.terminal_stalled = false;
    const std::optional<std::string> left = pty_session::typed_line(session);
    ASSERT_TRUE(left) << "the terminal gave no line";
    EXPECT_EQ(*left, "");
}

INSTANTIATE_TEST_SUITE_P(RealBinary, TypedAheadOnTheWayOut,
                         ::testing::Values(StalledCase{{"CtrlBackslash", "\x1c", 0}, 131},
                                           StalledCase{{"Sigterm", "", SIGTERM}, 143},
                                           StalledCase{{"Sigsegv", "", SIGSEGV}, 128 + SIGSEGV}),
                         [](const ::testing::TestParamInfo<StalledCase>& info) {
                             return std::string(info.param.action.name);
                         });

} // namespace
