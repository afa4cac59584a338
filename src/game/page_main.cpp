// SPDX-License-Identifier: MIT
// gridtake in a web page: the page has no command line, so there is nothing to answer before
// the game. The page calls gridtake_play and shows the exit status it returns.
#include <cstdint>

#include "console/console.hpp"
#include "game/game_loop.hpp"
#include "game/game_state.hpp"

extern "C" int32_t gridtake_play() {
    // Static, so that the search records it owns stay reachable for the whole run.
    static gridtake::GameState state;
    console::prepare();
    gridtake::run_game_loop(state);
    console::restore();
    return 0;
}
