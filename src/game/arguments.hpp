// SPDX-License-Identifier: MIT
// The command line. The program takes no arguments; a Unix user may still ask for --help or
// --version, and anything else is refused before the console is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace gridtake {

// Answers the arguments after the program's name, writing on `out` (the usage, which ends with
// `console_notes`, or the version) or on `err` (a refused argument, a failed write). Returns
// the exit status when the program is to end at once, nothing when a game is to start: with
// no arguments at all.
std::optional<int32_t> answer_arguments(std::span<const std::string_view> arguments,
                                        std::string_view console_notes, std::ostream& out,
                                        std::ostream& err);

} // namespace gridtake
