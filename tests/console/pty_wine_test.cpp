// SPDX-License-Identifier: MIT
// The Windows program under wine in a pseudo-terminal, played as a person plays it: wine's
// console draws the program's console window on the terminal and turns the terminal's keys
// into the console's key events. Wine's console cannot send Ctrl+Break and does not report
// resizes: those are tested below the console, on the key translation and control events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "pty_play.hpp"

namespace {

using pty_board::Board;
using pty_session::Input;

// A cold wine start takes seconds; a running wine server makes it quick.
constexpr std::chrono::milliseconds WINE_WAIT{60000};

pty_session::Options under_wine(Input input = Input::terminal, int width = 80) {
    pty_session::Options chosen = pty_play::options(width, 25);
    chosen.emulator = {"wine"};
    chosen.input = input;
    return chosen;
}

class WindowsGameUnderWine : public ::testing::Test {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

// Wine's console puts the terminal into a raw mode of its own, at a moment of its own: a key
// typed on the terminal before it would be echoed.
bool wait_for_raw_terminal(pty_session::Session& session) {
    constexpr std::chrono::milliseconds LOOK_AGAIN{10};
    const pty_session::Clock::time_point deadline = pty_session::Clock::now() + WINE_WAIT;
    while ((pty_session::current_settings(session).c_lflag & (ECHO | ICANON)) != 0) {
        if (pty_session::Clock::now() >= deadline) {
            return false;
        }
        pty_session::pump(session, std::min(deadline, pty_session::Clock::now() + LOOK_AGAIN));
    }
    return true;
}

std::optional<Board> start_under_wine(pty_session::Session& session,
                                      const pty_session::Options& chosen) {
    pty_session::start(session, chosen);
    if (chosen.input == Input::terminal && !wait_for_raw_terminal(session)) {
        ADD_FAILURE() << "wine's console never took the terminal\n"
                      << pty_session::describe_state(session);
        return std::nullopt;
    }
    // The first screen, waited for long enough for wine to start.
    pty_session::wait_until(
        session,
        [](const pty_session::Session& s) {
            const std::optional<Board> shown = pty_board::read_board(s.screen);
            return (shown && shown->complete) || pty_session::program_ended(s);
        },
        WINE_WAIT);
    return pty_play::wait_for_board(
        session, [](const Board& b) { return pty_play::is_fresh(b) && b.below.empty(); },
        "the first screen");
}

// The whole first screen, wrapped for the window's width: a line as wide as the window leaves
// an empty row after it, a longer one goes on in the next row.
void expect_first_screen(const pty_session::Session& session, const Board& board) {
    const std::vector<std::string> rows = pty_screen::rows(session.screen);
    const std::vector<std::string> top = pty_board::top_rows(session.screen.width);
    EXPECT_TRUE(std::equal(top.begin(), top.end(), rows.begin()))
        << pty_screen::dump(session.screen);
    const auto score_row = static_cast<std::size_t>(board.score_row);
    ASSERT_EQ(score_row, top.size() + 2 * pty_board::SIZE + 1) << pty_screen::dump(session.screen);
    EXPECT_EQ(rows[score_row - 1], "Machines Point: 0 Players Point: 0");
    EXPECT_TRUE(std::all_of(rows.begin() + static_cast<std::ptrdiff_t>(score_row), rows.end(),
                            [](const std::string& r) { return r.empty(); }))
        << pty_screen::dump(session.screen);
    EXPECT_EQ(session.screen.row + 1, board.score_row + 1);
    EXPECT_EQ(session.screen.col + 1, 1);
    // Everything wine's console sent is understood by the virtual terminal.
    EXPECT_TRUE(session.screen.unknown.empty()) << pty_screen::dump(session.screen);
}

// Presses the first valid row and waits for the machine's reply: the player's number and the
// machine's, each taken and scored.
std::optional<Board> move_and_reply(pty_session::Session& session, const Board& before) {
    const int col = before.marker_col;
    const int row = pty_board::number_rows(before, col).front();
    pty_session::send(session, std::string(1, static_cast<char>('0' + row)));
    const std::optional<Board> after = pty_play::wait_for_board(
        session, [&](const Board& b) { return b.marker_row == row && b.marker_col != col; },
        "the machine's reply to row " + std::to_string(row));
    if (!after) {
        return std::nullopt;
    }
    const pty_board::Cell taken = pty_board::cell(before, row, after->marker_col);
    EXPECT_EQ(taken.kind, pty_board::CellKind::number) << pty_screen::dump(after->rows);
    EXPECT_EQ(after->player_points, pty_board::cell(before, row, col).value);
    EXPECT_EQ(after->machine_points, taken.value);
    EXPECT_EQ(pty_board::count_cells(*after, pty_board::CellKind::empty), 2);
    EXPECT_TRUE(after->below.empty()) << pty_screen::dump(after->rows);
    return after;
}

struct RefusedKey {
    const char* name;
    std::string_view bytes;
    std::size_t refusals;
};

// "7", then F5 and an arrow, each as two codes and never as the digits of their escape
// sequences: five lines, as many as fit under the board of a 25-row window.
constexpr std::array<RefusedKey, 3> REFUSED_KEYS = {
    {{"7", "7", 1}, {"F5", "\x1b[15~", 2}, {"Up", "\x1b[A", 2}}};
// Ctrl+C, as a key that does not end the game.
constexpr std::array<RefusedKey, 1> CTRL_C = {{{"Ctrl+C", "\x03", 1}}};

// Presses each key and waits for its refusals under the board.
template <std::size_t N>
void expect_refusals(pty_session::Session& session, const Board& board,
                     const std::array<RefusedKey, N>& keys) {
    std::vector<std::string> lines;
    for (const RefusedKey& key : keys) {
        lines.resize(lines.size() + key.refusals, pty_board::REFUSED_KEY);
        pty_session::send(session, key.bytes);
        ASSERT_TRUE(pty_play::wait_for_lines_below(session, board, lines)) << key.name;
    }
    EXPECT_FALSE(pty_session::program_ended(session)) << pty_session::describe_state(session);
}

// Runs the watcher on its own in one of its modes; it ends with status 0 only when what it
// checks in that mode held.
void expect_watcher_passes(pty_session::Session& session, const char* mode) {
    pty_session::Options chosen = under_wine();
    chosen.program = CONSOLE_MODES_PROBE;
    chosen.arguments = {mode};
    pty_session::start(session, chosen);
    ASSERT_TRUE(pty_session::wait_for_exit(session, WINE_WAIT))
        << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), 0) << pty_session::describe_state(session);
}

TEST_F(WindowsGameUnderWine, PlaysRefusesAndQuitsAsOnAUnixTerminal) {
    const std::optional<Board> board = start_under_wine(session, under_wine());
    ASSERT_TRUE(board);
    ASSERT_EQ(pty_board::top_rows(80).size(), 6u); // the 95-character line goes on in the next row
    expect_first_screen(session, *board);
    expect_refusals(session, *board, REFUSED_KEYS);
    const std::optional<Board> after = move_and_reply(session, *board);
    ASSERT_TRUE(after);
    expect_refusals(session, *after, CTRL_C);
    pty_play::quit(session, *after);
}

// The first line is 65 characters long: in a window of 65 columns the console's own column,
// read from the window, ends the row, and the line end leaves an empty row after it.
TEST_F(WindowsGameUnderWine, ALineAsWideAsTheWindowLeavesAnEmptyRow) {
    constexpr int WIDTH = 65;
    const std::optional<Board> board =
        start_under_wine(session, under_wine(Input::terminal, WIDTH));
    ASSERT_TRUE(board);
    EXPECT_EQ(pty_screen::row(session.screen, 2), "") << pty_screen::dump(session.screen);
    expect_first_screen(session, *board);
}

// The console's own modes, watched from outside by a program that starts the game in the same
// console: single-key input and no wrap of the console's own while the game runs, and the
// modes and output code page as before once it has quit. The watcher ends with status 0 only
// when all of them held.
TEST_F(WindowsGameUnderWine, TheConsoleIsSetUpWhileTheGameRunsAndRestoredAfter) {
    pty_session::Options chosen = under_wine();
    chosen.program = CONSOLE_MODES_PROBE;
    const std::optional<Board> board = start_under_wine(session, chosen);
    ASSERT_TRUE(board);
    pty_play::quit(session, *board);
}

// Keys that only a Windows keyboard gives, typed into the console by the watcher: Ctrl+,
// (whose scan code is the code of "3") is two refusals and no move, "0" typed as Alt and its
// number on the keypad one, a dead key and the letter it accents one.
TEST_F(WindowsGameUnderWine, KeysOfAWindowsKeyboardAreRefusedAsTheKeysTheyAre) {
    pty_session::Options chosen = under_wine();
    chosen.program = CONSOLE_MODES_PROBE;
    chosen.arguments = {"keys"};
    pty_session::start(session, chosen);
    ASSERT_TRUE(wait_for_raw_terminal(session)) << pty_session::describe_state(session);
    // The keys may be read as soon as the first screen is drawn: the screen to wait for is the
    // fresh board with their refusals under it.
    const std::vector<std::string> refusals(4, pty_board::REFUSED_KEY);
    const auto refused_on_a_fresh_board = [&](const Board& b) {
        return pty_play::is_fresh(b) && b.below == refusals;
    };
    pty_session::wait_until(
        session,
        [&](const pty_session::Session& s) {
            const std::optional<Board> shown = pty_board::read_board(s.screen);
            return (shown && shown->complete && refused_on_a_fresh_board(*shown)) ||
                   pty_session::program_ended(s);
        },
        WINE_WAIT);
    const std::optional<Board> refused =
        pty_play::wait_for_board(session, refused_on_a_fresh_board, "four refusals, and no move");
    ASSERT_TRUE(refused);
    pty_play::quit(session, *refused);
}

// In a buffer of 200 columns behind a window of 80, the rows end at the window's width: the
// first screen is the one of an 80-column window, with no line running off to the right.
TEST_F(WindowsGameUnderWine, RowsEndAtTheWindowsWidthInAWiderBuffer) {
    pty_session::Options chosen = under_wine();
    chosen.program = CONSOLE_MODES_PROBE;
    chosen.arguments = {"wide"};
    const std::optional<Board> board = start_under_wine(session, chosen);
    ASSERT_TRUE(board) << session.error_output;
    expect_first_screen(session, *board);
    pty_play::quit(session, *board);
}

// The report of a failed system call, on a console, is written to it as the system words the
// error: the watcher starts the game with a directory as its input and the console as its
// standard error, and finds the report in the console as FormatMessageW gives its words.
// (Wine here words errors in English only, which every code page shows alike; a letter beyond
// ASCII, which ANSI text written to the console garbles, cannot be shown.)
TEST_F(WindowsGameUnderWine, TheFatalReportIsWrittenToTheConsoleInTheSystemsWords) {
    expect_watcher_passes(session, "report");
}

// A crash (an access violation in a thread of the game) puts the modes and the output code
// page back too: the watcher makes the game crash once it is set up, and ends with status 0
// only when the game died of the access violation and the modes were as before.
TEST_F(WindowsGameUnderWine, ACrashRestoresTheConsole) {
    expect_watcher_passes(session, "crash");
}

// Standard input a pipe: its bytes go through the key decoder, and its end ends the program
// with status 1 and a one-line report.
TEST_F(WindowsGameUnderWine, InputFromAPipeIsDecodedAndItsEndIsFatal) {
    const std::optional<Board> board = start_under_wine(session, under_wine(Input::pipe));
    ASSERT_TRUE(board);
    expect_refusals(session, *board, REFUSED_KEYS);
    const std::optional<Board> after = move_and_reply(session, *board);
    ASSERT_TRUE(after);
    expect_refusals(session, *after, CTRL_C);
    pty_session::close_input_pipe(session);
    ASSERT_TRUE(pty_session::wait_for_exit(session, WINE_WAIT))
        << pty_session::describe_state(session);
    EXPECT_EQ(pty_session::shell_status(session), 1) << pty_session::describe_state(session);
    EXPECT_EQ(session.error_output, "gridtake: end of input\r\n");
}

// A failed write ends the program at once, with status 1 and a one-line report.
TEST_F(WindowsGameUnderWine, AFailedWriteIsFatal) {
    for (const pty_session::Output output :
         {pty_session::Output::dev_full, pty_session::Output::closed_pipe}) {
        pty_session::Options chosen = under_wine();
        chosen.output = output;
        pty_session::start(session, chosen);
        ASSERT_TRUE(pty_session::wait_for_exit(session, WINE_WAIT))
            << pty_session::describe_state(session);
        EXPECT_EQ(pty_session::shell_status(session), 1) << pty_session::describe_state(session);
        EXPECT_TRUE(session.error_output.starts_with("gridtake: cannot write to standard output: "))
            << session.error_output;
        EXPECT_TRUE(session.error_output.ends_with("\r\n")) << session.error_output;
        EXPECT_EQ(std::count(session.error_output.begin(), session.error_output.end(), '\n'), 1)
            << session.error_output;
        pty_session::finish(session);
        session = pty_session::Session{};
    }
}

} // namespace
