// SPDX-License-Identifier: MIT
#include "state_checks.hpp"

#include "pools.hpp"

namespace state_checks {

using gridtake::BOARD_SIZE;
using gridtake::cell;
using gridtake::CELL_EMPTY;
using gridtake::CELL_MARKER;
using gridtake::GameState;
using gridtake::Grid;

namespace {

// Builds the place suffix of every fault text: at(3, 5) gives " at row 3, column 5", with both
// numbers printed as integers.
std::string at(uint8_t row, uint8_t col) {
    return " at row " + std::to_string(row) + ", column " + std::to_string(col);
}

// Only dealt values within NUMBER_MIN to NUMBER_MAX count towards the numbers taken in
// check_scores.
bool is_number(int16_t value) {
    return value >= gridtake::NUMBER_MIN && value <= gridtake::NUMBER_MAX;
}

// Rows and columns run from 1 to BOARD_SIZE. The marker's position is checked first; then every
// cell must hold CELL_MARKER exactly where the marker is, so a second marker tile and a missing
// one both fail at the first cell that disagrees.
std::string check_marker(const GameState& state) {
    if (state.marker_row < 1 || state.marker_row > BOARD_SIZE || state.marker_col < 1 ||
        state.marker_col > BOARD_SIZE) {
        return "the marker is off the board" + at(state.marker_row, state.marker_col);
    }
    for (uint8_t row = 1; row <= BOARD_SIZE; ++row) {
        for (uint8_t col = 1; col <= BOARD_SIZE; ++col) {
            const bool marker_here = row == state.marker_row && col == state.marker_col;
            if ((cell(state.board, row, col) == CELL_MARKER) != marker_here) {
                return "the board's marker tile and the marker disagree" + at(row, col);
            }
        }
    }
    return {};
}

// A cell only moves forward within a game: from its number to the marker to empty.
bool moved_forward(int16_t before, int16_t now) {
    if (before == CELL_EMPTY) {
        return now == CELL_EMPTY;
    }
    if (before == CELL_MARKER) {
        return now == CELL_MARKER || now == CELL_EMPTY;
    }
    // A numbered cell may keep its value, hold the marker, or be empty; before 7 and now 7 passes,
    // while before the marker and now 7 fails.
    return now == before || now == CELL_MARKER || now == CELL_EMPTY;
}

// Checks each cell in row-major order against three sources and reports the first fault.
// state.dealt must match the deal exactly. The board may hold its dealt value, empty or the
// marker. Compared with trace.board, the cell may only have moved forward since the previous
// check.
std::string check_cells(const GameState& state, const GameTrace& trace) {
    for (uint8_t row = 1; row <= BOARD_SIZE; ++row) {
        for (uint8_t col = 1; col <= BOARD_SIZE; ++col) {
            const int16_t now = cell(state.board, row, col);
            const int16_t dealt = cell(trace.deal, row, col);
            if (cell(state.dealt, row, col) != dealt) {
                return "dealt differs from the deal" + at(row, col);
            }
            if (now != dealt && now != CELL_EMPTY && now != CELL_MARKER) {
                return "the board holds " + std::to_string(now) + " where " +
                       std::to_string(dealt) + " was dealt" + at(row, col);
            }
            if (!moved_forward(cell(trace.board, row, col), now)) {
                return "a cell went back from " + std::to_string(cell(trace.board, row, col)) +
                       " to " + std::to_string(now) + at(row, col);
            }
        }
    }
    return {};
}

// Every move empties the cell the marker leaves, and every number taken is scored once, so
// the empty cells count the moves and the taken cells' numbers add up to both scores.
std::string check_scores(const GameState& state, const GameTrace& trace) {
    int empty = 0;
    int taken = 0;
    for (uint8_t row = 1; row <= BOARD_SIZE; ++row) {
        for (uint8_t col = 1; col <= BOARD_SIZE; ++col) {
            const int16_t now = cell(state.board, row, col);
            const int16_t dealt = cell(trace.deal, row, col);
            empty += now == CELL_EMPTY ? 1 : 0;
            // A cell counts as taken when holds_number rejects what it holds now and its dealt
            // value is a number; a dealt 5 that is now empty adds 5.
            if (!gridtake::holds_number(now) && is_number(dealt)) {
                taken += dealt;
            }
        }
    }
    const int scores = state.player_points + state.machine_points;
    // Each score must lie within LOWEST_SCORE to HIGHEST_SCORE before the sum is compared with the
    // numbers taken.
    for (const int points : {int{state.player_points}, int{state.machine_points}}) {
        if (points < LOWEST_SCORE || points > HIGHEST_SCORE) {
            return "a score of " + std::to_string(points) + " is out of range";
        }
    }
    // When the caller does not count moves, only the score range and the sum are checked.
    if (trace.counts_moves) {
        // A machine's turn that finds no number ends the game without a move.
        const bool machine_stuck = state.game_over && state.machine_to_move;
        // For example, 4 player moves and 4 machine turns, where the last turn found no number and
        // ended the game, make 7 moves, so 7 empty cells are expected.
        const int moves = trace.player_moves + trace.machine_turns - (machine_stuck ? 1 : 0);
        if (moves > MOST_MOVES) {
            return std::to_string(moves) + " moves in one game";
        }
        if (empty != moves) {
            return std::to_string(empty) + " empty cells after " + std::to_string(moves) + " moves";
        }
    }
    if (scores != taken) {
        return "the scores add up to " + std::to_string(scores) + " but the numbers taken to " +
               std::to_string(taken);
    }
    return {};
}

} // namespace

// The board starts as the deal, so the first check_game compares the board with the fresh deal.
// counts_moves is left as the caller set it.
void start_trace(GameTrace& trace, const Grid& deal) {
    trace.deal = deal;
    trace.board = deal;
    trace.player_moves = 0;
    trace.machine_turns = 0;
}

// The checks run in this order and stop at the first fault.
std::string check_game(const GameState& state, GameTrace& trace) {
    std::string fault = check_marker(state);
    if (fault.empty()) {
        fault = check_cells(state, trace);
    }
    if (fault.empty()) {
        fault = check_scores(state, trace);
    }
    // The board is recorded even after a fault, so the next call compares against this moment.
    trace.board = state.board;
    return fault;
}

// The pool counts must equal the numbers of nodes and levels made, meaning every record has come
// back between turns; only then are they held to MOST_NODES and MOST_LEVELS.
std::string check_pools(const GameState& state, std::size_t nodes_made, std::size_t levels_made) {
    const std::size_t nodes = pools::node_count(state);
    const std::size_t levels = pools::level_count(state);
    if (nodes != nodes_made || levels != levels_made) {
        return "the pools hold " + std::to_string(nodes) + " of " + std::to_string(nodes_made) +
               " nodes and " + std::to_string(levels) + " of " + std::to_string(levels_made) +
               " levels between turns";
    }
    if (nodes > MOST_NODES || levels > MOST_LEVELS) {
        return "the pools grew to " + std::to_string(nodes) + " nodes and " +
               std::to_string(levels) + " levels";
    }
    return {};
}

std::string check_game_is_over(const GameState& state) {
    // The side to move scans its own line: the machine scans the marker's row and the player scans
    // the marker's column. The first number found is reported.
    for (uint8_t i = 1; i <= BOARD_SIZE; ++i) {
        const int16_t value = state.machine_to_move ? cell(state.board, state.marker_row, i)
                                                    : cell(state.board, i, state.marker_col);
        if (gridtake::holds_number(value)) {
            return std::string("the game ended while the ") +
                   (state.machine_to_move ? "machine" : "player") + " still had a number" +
                   (state.machine_to_move ? at(state.marker_row, i) : at(i, state.marker_col));
        }
    }
    return {};
}

} // namespace state_checks
