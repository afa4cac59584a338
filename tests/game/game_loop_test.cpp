// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/game_loop.hpp"
#include "game/game_state.hpp"
#include "pools.hpp"
#include "scripted_console.hpp"
#include "scripted_random.hpp"

namespace {

using gridtake::cell;
using gridtake::CELL_EMPTY;
using gridtake::CELL_MARKER;
using gridtake::GameState;
using gridtake::Grid;

constexpr int16_t E = CELL_EMPTY;
constexpr int16_t M = CELL_MARKER;
const std::string THINKING = "Wait a minute. Im thinking.";
const std::string PUSH_FOR_GAME = "Push the Button to Start a New Game";
const std::string WON = "CONGRATULATIONS! YOU WON!";
const std::string EVEN = "WOW! EVEN! :(";
const std::string LOST = "HA! HA! YOU LOST AGAIN!!";

std::string score_line(int machine, int player) {
    return "Machines Point: " + std::to_string(machine) +
           " Players Point: " + std::to_string(player);
}

class GameLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        scripted_console::reset(120, 40);
        gridtake::reset_run_state(state);
    }
    void TearDown() override { pools::release(state); }

    GameState state;
};

// Late in a game: player 20, machine 23, the marker at row 3, column 6. Column 6 holds one
// number, the 7 in row 1; row 1 also holds the -2 in column 3, which is column 3's last number.
GameState late_game() {
    GameState state;
    gridtake::reset_run_state(state);
    state.board = {{{E, E, -2, E, E, 7},
                    {4, E, E, 9, E, E},
                    {E, 3, E, E, 1, M},
                    {-6, E, E, 2, E, E},
                    {E, 8, E, E, -1, E},
                    {5, E, E, E, 12, E}}};
    state.dealt = state.board;
    state.marker_row = 3;
    state.marker_col = 6;
    state.player_points = 20;
    state.machine_points = 23;
    return state;
}

TEST_F(GameLoopTest, TheMachinesMoveThatEmptiesThePlayersColumnEndsTheGame) {
    state = late_game();
    scripted_console::queue_keys("1");
    gridtake::play_turns(state);

    EXPECT_TRUE(state.game_over);
    EXPECT_FALSE(state.machine_to_move); // so the player opens the next game
    EXPECT_EQ(state.player_points, 27);
    EXPECT_EQ(state.machine_points, 21);
    EXPECT_EQ(state.marker_row, 1);
    EXPECT_EQ(state.marker_col, 3);
    // The first screen, the machine's message under it, then the final board and no more keys.
    const std::string transcript = scripted_console::transcript();
    EXPECT_EQ(transcript.find('\f', 1), transcript.find(THINKING) + THINKING.size());
    EXPECT_EQ(scripted_console::clear_count(), 2);
    EXPECT_EQ(scripted_console::row(6), "    1 !" + std::string(14, ' ') + "####");
    EXPECT_EQ(scripted_console::row(18), score_line(21, 27));

    scripted_console::queue_keys("q");
    gridtake::announce_result(state);
    EXPECT_EQ(scripted_console::row(19), WON);
    EXPECT_EQ(scripted_console::row(20), PUSH_FOR_GAME);
    EXPECT_EQ(scripted_console::keys_left(), 0u);
    EXPECT_FALSE(state.quit_requested); // "q" after a result is just a key
}

TEST_F(GameLoopTest, AMachineWithNoNumberInItsRowEndsTheGameAndKeepsTheTurn) {
    state = late_game();
    cell(state.board, 1, 3) = E;
    cell(state.dealt, 1, 3) = E;
    scripted_console::queue_keys("1");
    gridtake::play_turns(state);

    EXPECT_TRUE(state.game_over);
    EXPECT_TRUE(state.machine_to_move); // so the machine opens the next game
    EXPECT_EQ(state.player_points, 27);
    EXPECT_EQ(state.machine_points, 23);
    EXPECT_EQ(scripted_console::row(6), "    1 !" + std::string(32, ' ') + "####");
    EXPECT_EQ(scripted_console::row(18), score_line(23, 27));
    EXPECT_EQ(scripted_console::row(19), "");
}

TEST_F(GameLoopTest, AGameEndsWhenTheColumnIsEmptyHoweverManyNumbersAreElsewhere) {
    // The machine's only number is in column 1, whose other cells are empty; the rest of the
    // board is full.
    for (auto& row : state.board) {
        row.fill(1);
    }
    for (uint8_t row = 1; row <= 6; ++row) {
        cell(state.board, row, 1) = E;
        cell(state.board, 4, row) = E;
    }
    cell(state.board, 4, 1) = 6;
    cell(state.board, 4, 5) = M;
    state.dealt = state.board;
    state.marker_row = 4;
    state.marker_col = 5;
    state.machine_to_move = true;
    gridtake::play_turns(state);
    EXPECT_TRUE(state.game_over);
    EXPECT_EQ(state.machine_points, 6);
    EXPECT_FALSE(gridtake::player_has_move(state));
}

TEST(PlayerHasMove, CountsNumbersAboveAndBelowTheMarkerButNeitherSentinel) {
    struct Case {
        std::array<int16_t, 6> column;
        bool has_move;
    };
    const Case cases[] = {
        {{E, E, M, E, E, E}, false}, {{0, E, M, E, E, E}, true},  {{E, E, M, E, E, -15}, true},
        {{E, E, M, 14, E, E}, true}, {{M, E, E, E, E, E}, false},
    };
    for (const Case& c : cases) {
        GameState state;
        for (uint8_t row = 1; row <= 6; ++row) {
            cell(state.board, row, 2) = c.column[row - 1u];
        }
        state.marker_col = 2;
        EXPECT_EQ(gridtake::player_has_move(state), c.has_move);
    }
}

struct Result {
    int16_t player;
    int16_t machine;
    std::string line;
};

// Names each case by its scores, so that its name is the same in every build.
void PrintTo(const Result& result, std::ostream* out) {
    *out << "player_" << result.player << "_machine_" << result.machine;
}

class AnnouncedResult : public GameLoopTest, public testing::WithParamInterface<Result> {};

TEST_P(AnnouncedResult, ComparesTheScoresAsSignedValuesAndTakesOneCode) {
    state.player_points = GetParam().player;
    state.machine_points = GetParam().machine;
    scripted_console::queue_codes({0, 59}); // F1: its first code starts the next game
    gridtake::announce_result(state);
    EXPECT_EQ(scripted_console::written_since_clear(),
              GetParam().line + "\n" + PUSH_FOR_GAME + "\n");
    EXPECT_EQ(scripted_console::keys_left(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scores, AnnouncedResult,
                         testing::Values(Result{27, 21, WON}, Result{4, 4, EVEN},
                                         Result{-3, -7, WON}, Result{-7, -3, LOST},
                                         Result{0, -1, WON}, Result{-270, 252, LOST},
                                         Result{-12, -12, EVEN}));

// A deal with the marker at row 2, column 4; row 5 of column 4 holds 11.
scripted_random::Numbers traced_deal() {
    return {{{3, -15, 8, 0, -7, 12},
             {-2, 6, 14, 9, 1, -9},
             {10, -4, -11, 5, 9, -1},
             {7, 2, -6, -13, 4, -12},
             {13, -8, 11, 11, -3, 6},
             {-5, 14, 2, -10, 0, 3}}};
}

TEST_F(GameLoopTest, QuitEndsTheRunAfterTheNextValidMoveWithNoReplyOrRedraw) {
    scripted_random::reset(scripted_random::Mode::queued);
    scripted_random::queue_deal(traced_deal(), 2, 4);
    scripted_console::queue_keys("xq25");
    gridtake::run_game_loop(state);

    EXPECT_TRUE(state.quit_requested);
    EXPECT_FALSE(state.game_over);
    EXPECT_EQ(state.player_points, 11);
    EXPECT_EQ(state.machine_points, 0);
    EXPECT_EQ(state.marker_row, 5);
    EXPECT_EQ(cell(state.board, 2, 4), E);
    EXPECT_EQ(cell(state.board, 5, 4), M);
    // The player opened, so the board was drawn twice; the move itself was never drawn.
    EXPECT_EQ(scripted_console::clear_count(), 2);
    EXPECT_EQ(scripted_console::written_since_clear().find(THINKING), std::string::npos);
    EXPECT_EQ(scripted_console::row(14), "    5 !    13    -8    11    11    -3     6");
    EXPECT_EQ(scripted_console::row(19), "Push Buttons 1 - 9.");
    EXPECT_EQ(scripted_console::row(20), "You Cant Select the ####!");
    EXPECT_EQ(scripted_console::row(21), "");
}

TEST_F(GameLoopTest, TheFirstMoveOfTheRunIsThePlayersOnTheBoardDrawnTwice) {
    scripted_random::reset(scripted_random::Mode::queued);
    scripted_random::queue_deal(traced_deal(), 2, 4);
    scripted_console::queue_keys("5");
    // After the machine's reply the next key ends the script, and with it the run.
    EXPECT_THROW(gridtake::run_game_loop(state), scripted_console::ScriptExhausted);
    const std::string transcript = scripted_console::transcript();
    const auto second_clear = transcript.find('\f', 1);
    const auto thinking = transcript.find(THINKING);
    ASSERT_NE(thinking, std::string::npos);
    // Two identical screens, then the machine's message under the second one.
    EXPECT_EQ(transcript.substr(0, second_clear), transcript.substr(second_clear, second_clear));
    EXPECT_EQ(thinking, 2 * second_clear);
    EXPECT_EQ(state.player_points, 11);
    EXPECT_FALSE(state.machine_to_move);
    EXPECT_EQ(state.marker_row, 5);
}

// Whole runs: a scripted player takes the first number of its column every turn, and checks
// what the screen shows whenever a key is asked for.
class WholeRuns : public GameLoopTest {
  protected:
    // Called for every key the program waits for.
    std::optional<uint8_t> next_key() {
        if (state.game_over) {
            return key_after_result();
        }
        check_screen_shows_the_state();
        if (results.size() == games_to_play && !quit_sent) {
            quit_sent = true;
            return 'q';
        }
        for (uint8_t row = 1; row <= 6; ++row) {
            if (gridtake::holds_number(cell(state.board, row, state.marker_col))) {
                return static_cast<uint8_t>('0' + row);
            }
        }
        ADD_FAILURE() << "the player was asked to move with no number in the column";
        return std::nullopt;
    }

    std::optional<uint8_t> key_after_result() {
        const int16_t player = state.player_points;
        const int16_t machine = state.machine_points;
        const std::string& line = player > machine ? WON : player == machine ? EVEN : LOST;
        EXPECT_EQ(scripted_console::row(18), score_line(machine, player));
        EXPECT_EQ(scripted_console::row(19), line);
        EXPECT_EQ(scripted_console::row(20), PUSH_FOR_GAME);
        results.push_back(line);
        endings.push_back(state.machine_to_move);
        // Every third result is answered with a two-code key; its second code is the next
        // turn's first key and is refused there.
        if (results.size() % 3 == 0) {
            scripted_console::queue_codes({68});
            return 0;
        }
        return 'n';
    }

    void check_screen_shows_the_state() {
        EXPECT_EQ(scripted_console::row(18), score_line(state.machine_points, state.player_points));
        for (uint8_t row = 1; row <= 6; ++row) {
            std::string expected = "    " + std::to_string(row) + " !";
            for (uint8_t col = 1; col <= 6; ++col) {
                const int16_t v = cell(state.board, row, col);
                const std::string text = v == E ? "" : v == M ? "####" : std::to_string(v);
                expected += std::string(6 - text.size(), ' ') + text;
            }
            expected.erase(expected.find_last_not_of(' ') + 1);
            EXPECT_EQ(scripted_console::row(4 + 2 * row), expected);
        }
    }

    std::size_t games_to_play = 0;
    bool quit_sent = false;
    std::vector<std::string> results;
    std::vector<bool> endings; // true where the machine was left without a number
};

TEST_F(WholeRuns, ResultsAgreeWithTheScoresAndTheSideLeftWithoutANumberOpensTheNextGame) {
    std::mt19937 deals(20261211);
    scripted_random::reset(scripted_random::Mode::queued);
    constexpr int GAMES = 100;
    for (int game = 0; game < GAMES + 1; ++game) {
        std::vector<uint32_t> draws;
        for (int i = 0; i < 36; ++i) {
            draws.push_back(static_cast<uint32_t>(deals() % 30));
        }
        draws.push_back(static_cast<uint32_t>(deals() % 5));
        draws.push_back(static_cast<uint32_t>(deals() % 5));
        scripted_random::queue_draws(draws);
    }
    games_to_play = GAMES;
    scripted_console::set_key_source([this] { return next_key(); });
    gridtake::run_game_loop(state);

    ASSERT_EQ(results.size(), static_cast<std::size_t>(GAMES));
    EXPECT_TRUE(state.quit_requested);
    // Split the transcript at each result into the games that follow it.
    const std::string transcript = scripted_console::transcript();
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (std::size_t at;
         (at = transcript.find(PUSH_FOR_GAME + "\n", start)) != std::string::npos;) {
        segments.push_back(transcript.substr(start, at - start));
        start = at + PUSH_FOR_GAME.size() + 1;
    }
    segments.push_back(transcript.substr(start));
    ASSERT_EQ(segments.size(), results.size() + 1);
    int machine_openings = 0;
    for (std::size_t game = 0; game < segments.size(); ++game) {
        const std::string& text = segments[game];
        ASSERT_EQ(text.front(), '\f');
        const std::size_t first_screen_end = text.find('\f', 1);
        const bool machine_opens = game > 0 && endings[game - 1];
        // The machine that opens thinks under the fresh board; a player who opens sees it twice.
        EXPECT_EQ(text.compare(first_screen_end - THINKING.size(), THINKING.size(), THINKING) == 0,
                  machine_opens)
            << "game " << game + 1;
        machine_openings += machine_opens ? 1 : 0;
        const bool after_two_code_key = game > 0 && game % 3 == 0;
        EXPECT_EQ(text.find("Push Buttons 1 - 9.\n") != std::string::npos, after_two_code_key)
            << "game " << game + 1;
    }
    // The run has met both ways for a game to end, and both a win and a loss (an even game
    // is rare against this player; the result table covers it).
    EXPECT_GT(machine_openings, 0);
    EXPECT_LT(machine_openings, GAMES);
    for (const std::string& line : {WON, LOST}) {
        EXPECT_NE(std::find(results.begin(), results.end(), line), results.end()) << line;
    }
}

} // namespace
