// SPDX-License-Identifier: MIT
// The real program in a pseudo-terminal, given keys as a terminal sends them: an escape
// sequence that reaches the program in two reads, Escape alone, and st's Ctrl+Delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pty_play.hpp"

namespace {

using pty_board::Board;
using pty_session::Clock;
using std::chrono::milliseconds;

// The program waiting for a key, with nothing left to draw, in a window tall enough for every
// refusal line that a test asks for.
struct SettledGame {
    pty_session::Session session;
    std::optional<Board> board;

    SettledGame() {
        if (const std::optional<Board> started =
                pty_play::start_game(session, pty_play::options(80, 50))) {
            board = pty_play::settle(session, *started);
        }
    }
    ~SettledGame() { pty_session::finish(session); }
    SettledGame(const SettledGame&) = delete;
    SettledGame& operator=(const SettledGame&) = delete;
};

// Waits until `count` lines stand under the board, or the board has changed (a key read as a
// row), and returns the screen as it is then.
std::optional<Board> wait_for_answer(pty_session::Session& session, const Board& board,
                                     std::size_t count) {
    return pty_play::wait_for_board(
        session, [&](const Board& b) { return b.cells != board.cells || b.below.size() >= count; },
        "the answer to the key");
}

std::vector<std::string> with_refusals(const Board& board, std::size_t refusals) {
    std::vector<std::string> lines = board.below;
    lines.insert(lines.end(), refusals, pty_board::REFUSED_KEY);
    return lines;
}

struct SplitKey {
    const char* name;
    std::string first; // what the program reads first
    std::string rest;  // and then, after the split
};

// Split where the part that comes late holds digits: were the first part taken for a whole
// key, a digit would choose a row, and the answer would be a move or another message.
const std::vector<SplitKey> SPLIT_KEYS = {
    {"F5, after its Escape", "\x1b", "[15~"},   {"F12, after ESC [", "\x1b[", "24~"},
    {"F5, between its digits", "\x1b[1", "5~"}, {"Ctrl+F6, before its modifier", "\x1b[17;", "5~"},
    {"F7, after an 8-bit CSI", "\x9b", "18~"},
};

// The gap in a key split as a slow link splits it, and the most the two writes may take for an
// attempt to count: the program waits 50 ms for the rest of a key, and a split that the
// scheduler stretched past that would prove nothing.
constexpr milliseconds SPLIT{15};
constexpr milliseconds SPLIT_AT_MOST{35};
constexpr int SPLIT_ATTEMPTS = 5;

// Sends every split key and checks that each was refused as the one key it is, the 0 and then
// its second code, two refusals. False when a split took too long to count.
bool split_keys_are_whole(SettledGame& game) {
    Board board = *game.board;
    for (const SplitKey& key : SPLIT_KEYS) {
        const Clock::time_point start = Clock::now();
        pty_session::send(game.session, key.first);
        std::this_thread::sleep_for(SPLIT);
        pty_session::send(game.session, key.rest);
        if (Clock::now() - start > SPLIT_AT_MOST) {
            return false;
        }
        const std::vector<std::string> lines = with_refusals(board, 2);
        const std::optional<Board> answer = wait_for_answer(game.session, board, lines.size());
        if (!answer) {
            ADD_FAILURE() << key.name;
            return true;
        }
        EXPECT_TRUE(answer->cells == board.cells) << key.name << "\n"
                                                  << pty_screen::dump(answer->rows);
        EXPECT_EQ(answer->below, lines) << key.name << "\n" << pty_screen::dump(answer->rows);
        if (::testing::Test::HasFailure()) {
            return true;
        }
        board = *answer;
    }
    return true;
}

TEST(KeysInTerminal, KeySplitAcrossTwoReadsIsOneKey) {
    for (int attempt = 1; attempt <= SPLIT_ATTEMPTS; ++attempt) {
        SettledGame game;
        ASSERT_TRUE(game.board);
        if (split_keys_are_whole(game)) {
            return;
        }
    }
    FAIL() << "no attempt could send a key split by " << SPLIT.count() << " ms within "
           << SPLIT_AT_MOST.count() << " ms";
}

// st's Ctrl+Delete is ESC [ M alone, which also begins a mouse report; a report's three bytes
// come in the same write. A row key typed within the program's wait for the rest of a sequence
// must be read as the move it is: the Ctrl+Delete refused as its two codes, then the move.
TEST(KeysInTerminal, CtrlDeleteOfStDoesNotSwallowTheNextKey) {
    constexpr milliseconds TYPED_AFTER{10};
    SettledGame game;
    ASSERT_TRUE(game.board);
    const Board board = *game.board;
    const std::vector<int> rows = pty_board::number_rows(board, board.marker_col);
    ASSERT_FALSE(rows.empty()) << pty_screen::dump(board.rows);
    const int row = rows.front();
    const std::size_t erased = game.session.screen.erased.size();
    pty_session::send(game.session, "\x1b[M");
    std::this_thread::sleep_for(TYPED_AFTER);
    pty_session::send(game.session, std::string(1, static_cast<char>('0' + row)));
    const std::optional<Board> after = pty_play::wait_for_board(
        game.session, [&](const Board& b) { return b.marker_row == row; },
        "the move after Ctrl+Delete");
    ASSERT_TRUE(after);
    // The screen that the move's redraw replaced: two refusals, then the machine's line.
    ASSERT_GT(game.session.screen.erased.size(), erased);
    std::string problem;
    const std::optional<Board> before_redraw = pty_board::read_board(
        game.session.screen.erased[erased], game.session.screen.width, problem);
    ASSERT_TRUE(before_redraw) << problem;
    std::vector<std::string> lines = with_refusals(board, 2);
    lines.emplace_back(pty_board::THINKING);
    EXPECT_EQ(before_redraw->below, lines) << pty_screen::dump(game.session.screen.erased[erased]);
}

// Escape alone is known as such only when nothing follows it in time; the program waits 50 ms.
// The best of a few presses must be answered within this, so that a loaded machine cannot fail
// the test, while a wait many times longer always does.
constexpr milliseconds ESCAPE_ANSWERED_WITHIN{150};
constexpr int ESCAPE_PRESSES = 5;

TEST(KeysInTerminal, EscapeAloneIsAnsweredWithinATenthOfASecondOrSo) {
    SettledGame game;
    ASSERT_TRUE(game.board);
    Board board = *game.board;
    auto fastest = Clock::duration::max();
    for (int press = 0; press < ESCAPE_PRESSES && fastest > ESCAPE_ANSWERED_WITHIN; ++press) {
        const std::vector<std::string> lines = with_refusals(board, 1);
        const Clock::time_point start = Clock::now();
        pty_session::send(game.session, "\x1b");
        const std::optional<Board> answer = wait_for_answer(game.session, board, lines.size());
        fastest = std::min(fastest, Clock::now() - start);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->below, lines) << pty_screen::dump(answer->rows);
        board = *answer;
    }
    EXPECT_LE(fastest, ESCAPE_ANSWERED_WITHIN)
        << "the fastest answer took " << std::chrono::duration_cast<milliseconds>(fastest).count()
        << " ms";
}

} // namespace
