// SPDX-License-Identifier: MIT
#include "game/machine_turn.hpp"

#include "console/console.hpp"
#include "game/machine_search.hpp"
#include "game/search_pools.hpp"

namespace gridtake {

namespace {

// Expands downward until no node is pending or the depth limit is reached, then lets
// advance_search fold and back up; the loop ends once search_depth is back at the root's ply 1.
void search(GameState& state, TurnSearch& turn) {
    while (state.search_depth > 1) {
        while (turn.pending_node != nullptr && state.search_depth < state.search_depth_limit) {
            expand_node(state, turn);
        }
        advance_search(state, turn);
    }
}

} // namespace

void machine_turn(GameState& state) {
    console::write_text("Wait a minute. Im thinking.", 0);
    // Ply 1 is the root, so the first expansion is at ply 2, an even ply that moves along the
    // marker's row.
    state.search_depth = 1;
    TurnSearch turn;
    turn.start_col = state.marker_col;

    SearchLevel* const root_level = take_level(state);
    SearchNode* const root = take_node(state);
    root->value = static_cast<int16_t>(state.machine_points - state.player_points);
    // coordinate_before_move reads this at ply 3: ply 2 moves only the column, so this is the row
    // the marker returns to.
    root->move = state.marker_row;
    root_level->current = root;
    root_level->best = MINIMISING_START;
    turn.top_level = root_level;

    expand_node(state, turn);
    if (turn.pending_node == nullptr) {
        state.game_over = true;
        return_node(state, root);
        return_level(state, root_level);
        return;
    }
    if (turn.pending_node->next == nullptr) {
        // A lone number is taken whatever its worth; expand_node has already moved onto it.
        turn.best_move = turn.pending_node->move;
        return_level(state, root_level);
        return_level(state, turn.top_level);
        return_node(state, root);
        return_node(state, turn.pending_node);
    } else {
        // Every node is folded and given back, and the board and marker are as they were.
        search(state, turn);
        // The last fold, at ply 1, has already given the root node back.
        return_level(state, root_level);
    }

    state.search_depth = 0;
    // Depth 0 is even, so this moves along the row and sets marker_col to best_move.
    apply_search_move(state, turn.best_move);
    state.machine_points = static_cast<int16_t>(
        state.machine_points + cell(state.dealt, state.marker_row, turn.best_move));
    state.machine_to_move = false;
}

} // namespace gridtake
