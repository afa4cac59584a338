// SPDX-License-Identifier: MIT
// gridtake: take numbers from a 6x6 board against the machine.
#include <cstddef>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "game/arguments.hpp"
#include "game/game_loop.hpp"
#include "game/game_state.hpp"

int main(int argc, char* argv[]) {
    // The arguments after the program's name, which may itself be missing.
    const std::span<char*> command_line(argv, static_cast<std::size_t>(argc));
    const std::vector<std::string_view> arguments(command_line.begin() + (argc > 0 ? 1 : 0),
                                                  command_line.end());
    if (const auto status =
            gridtake::answer_arguments(arguments, console::usage_notes(), std::cout, std::cerr)) {
        return *status;
    }
    // Static, so that the search records it owns stay reachable for the whole run.
    static gridtake::GameState state;
    console::prepare();
    gridtake::run_game_loop(state);
    console::restore();
    return 0;
}
