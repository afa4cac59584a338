// SPDX-License-Identifier: MIT
// What --help tells of the terminal: the signals that end the program, and the job-control and
// break keys that a terminal adds to the game's own.
#include "console/console.hpp"

namespace console {

std::string_view usage_notes() {
    return R"(  128 + n    ended by signal n (129 hang-up, 131 Ctrl+\, 143 SIGTERM)

Ctrl+Z suspends the game, and Ctrl+\ ends it at once.
)";
}

} // namespace console
