// SPDX-License-Identifier: MIT
// The real program on a heap too small for the machine's search: under a sweep of data and
// address-space limits, from one too small for the program to start at all to one where the
// machine answers, it either plays or ends with status 1, its one-line report and the terminal
// restored; it never aborts.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <string>

#include "pty_emulator.hpp"
#include "pty_play.hpp"

namespace {

using pty_board::Board;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// The loader could not map the program or its libraries (127), or the system could not even
// set up its first stack (killed by SIGSEGV before a byte was written).
bool never_started(const pty_session::Session& session) {
    return pty_session::shell_status(session) == 127 ||
           (session.state == pty_session::ChildState::killed && session.kill_signal == SIGSEGV &&
            session.output.empty());
}
constexpr const char* NO_MEMORY_REPORT = "gridtake: out of memory for the machine's search\n";

enum class Outcome { not_started, out_of_memory, played, failed };

struct Sweep {
    int resource;
    const char* name;
    rlim_t from; // too small for the program to start
    rlim_t step;
    rlim_t to; // far more than a game needs
};

void PrintTo(const Sweep& sweep, std::ostream* out) {
    *out << sweep.name;
}

// Starts the program under `limit`, and once it shows its board takes a number, so that the
// machine searches.
Outcome try_limit(const pty_session::Limit& limit) {
    pty_session::Session session;
    pty_session::Options chosen = pty_play::options();
    chosen.limits = {limit};
    pty_session::start(session, chosen);
    std::optional<Board> board;
    pty_session::wait_until(session, [&board](const pty_session::Session& s) {
        board = pty_board::read_board(s.screen);
        return (board && board->complete) || pty_session::program_ended(s);
    });
    if (!(board && board->complete)) {
        pty_session::wait_for_exit(session);
        EXPECT_TRUE(never_started(session))
            << "ended before its first board; " << pty_session::describe_state(session);
        pty_session::finish(session);
        return Outcome::not_started;
    }
    const int col = board->marker_col;
    const int row = pty_board::number_rows(*board, col).front();
    pty_session::send(session, std::string(1, static_cast<char>('0' + row)));
    const bool answered = pty_session::wait_until(session, [&](const pty_session::Session& s) {
        const std::optional<Board> now = pty_board::read_board(s.screen);
        return pty_session::program_ended(s) ||
               (now && now->complete && now->marker_row == row && now->marker_col != col);
    });
    Outcome outcome = Outcome::played;
    if (!answered || pty_session::program_ended(session)) {
        outcome = Outcome::out_of_memory;
        EXPECT_TRUE(pty_session::wait_for_exit(session)) << pty_session::describe_state(session);
        EXPECT_EQ(pty_session::shell_status(session), 1) << pty_session::describe_state(session);
        EXPECT_EQ(session.error_output, NO_MEMORY_REPORT);
        const termios now = pty_session::current_settings(session);
        EXPECT_TRUE(pty_session::same_settings(now, session.start_settings))
            << pty_session::settings_mismatch(now, session.start_settings);
    }
    pty_session::finish(session);
    return outcome;
}

class HeapLimit : public ::testing::TestWithParam<Sweep> {};

TEST_P(HeapLimit, EndsWithItsReportWhereverTheSearchFindsNoMemory) {
    if (SANITIZED) {
        GTEST_SKIP() << "the sanitizer's shadow memory needs more than any of these limits";
    }
    if (!pty_emulator::COMMAND.empty()) {
        GTEST_SKIP() << "the limits would bind the emulator that runs the program, not the program";
    }
    const Sweep& sweep = GetParam();
    int out_of_memory = 0;
    bool played = false;
    for (rlim_t bytes = sweep.from; bytes <= sweep.to && !played && !HasFailure();
         bytes += sweep.step) {
        SCOPED_TRACE(std::string(sweep.name) + " " + std::to_string(bytes / 1024) + " KiB");
        const Outcome outcome = try_limit({sweep.resource, bytes});
        out_of_memory += outcome == Outcome::out_of_memory ? 1 : 0;
        played = outcome == Outcome::played;
    }
    EXPECT_TRUE(played) << "the machine never answered, up to " << sweep.to / 1024 << " KiB";
    // Otherwise the sweep stepped over every limit where the search runs short.
    EXPECT_GT(out_of_memory, 0) << "no limit let the program start and left the search short";
}

constexpr rlim_t KIB = 1024;

INSTANTIATE_TEST_SUITE_P(
    RealBinary, HeapLimit,
    ::testing::Values(Sweep{RLIMIT_DATA, "DataSegment", 128 * KIB, 4 * KIB, 4096 * KIB},
                      Sweep{RLIMIT_AS, "AddressSpace", 3072 * KIB, 16 * KIB, 32768 * KIB}),
    [](const ::testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

} // namespace
