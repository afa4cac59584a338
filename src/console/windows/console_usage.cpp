// SPDX-License-Identifier: MIT
// What --help tells of the Windows console: the one way it ends the program by itself, and the
// key for it.
#include "console/console.hpp"

namespace console {

std::string_view usage_notes() {
    return R"(  0xC000013A ended by Ctrl+Break or by closing the console window

Ctrl+Break ends the game at once.
)";
}

} // namespace console
