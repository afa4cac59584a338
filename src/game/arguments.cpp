// SPDX-License-Identifier: MIT
// The command line: the usage, the version and the one-line refusal of anything else. Only the
// standard library, as the program's code outside its consoles.
#include "game/arguments.hpp"

#include <cerrno>
#include <cstring>
#include <string>

namespace gridtake {

namespace {

constexpr std::string_view USAGE = R"(Usage: gridtake [--help | --version]

A console game for one person against the machine on a 6x6 board of numbers.
You take a number from the marker's column, the machine one from the marker's
row; the marker moves onto every number taken, and more points wins. Started
without arguments in a terminal, it plays game after game until you quit.

Keys, during your turn:
  1 to 6     take the number in that row of the marker's column
  q          quit, once you have made your next valid move
After a result any key starts the next game.

Options:
  --help     print this help and exit
  --version  print the program's name and version and exit

Exit statuses:
  0          you quit with q
  1          a fatal error, reported in one line on standard error
  2          a bad argument
)";

constexpr std::string_view VERSION = "gridtake " GRIDTAKE_VERSION "\n";

constexpr int32_t DONE = 0;
constexpr int32_t FAILED = 1; // as for any other fatal error
constexpr int32_t BAD_ARGUMENT = 2;

// How many bytes at the start of `text` (not empty) form one printable character: printable
// ASCII, or well-formed UTF-8 other than the C1 controls U+0080 to U+009F. 0 when none do.
std::size_t printable_length(std::string_view text) {
    const auto byte = [&text](std::size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) {
        return lead >= 0x20 && lead < 0x7F ? 1 : 0;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || text.size() < length) {
        return 0;
    }
    // The second byte's range rules out C1 controls, overlong forms, surrogates and code points
    // past U+10FFFF; every later byte is a plain continuation byte.
    const uint8_t low = lead == 0xC2 ? 0xA0 : lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t at = 2; at < length; ++at) {
        if (byte(at) < 0x80 || byte(at) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The argument as it is safe to echo to a terminal: every byte that is not part of a printable
// character as \xHH, so that no control sequence in it reaches the terminal.
std::string shown(std::string_view argument) {
    constexpr std::string_view HEX = "0123456789abcdef";
    std::string text;
    while (!argument.empty()) {
        std::size_t length = printable_length(argument);
        if (length > 0) {
            text += argument.substr(0, length);
        } else {
            const auto byte = static_cast<uint8_t>(argument[0]);
            text += {'\\', 'x', HEX[byte >> 4], HEX[byte & 0xF]};
            length = 1;
        }
        argument.remove_prefix(length);
    }
    return text;
}

int32_t refuse(std::string_view what, std::string_view argument, std::ostream& err) {
    err << "gridtake: " << what << " argument '" << shown(argument) << "'; try 'gridtake --help'\n";
    err.flush();
    return BAD_ARGUMENT;
}

// Writes `text` and then `more` on `out` and makes sure that they got there: a full device or
// a closed pipe is a failure, reported as such, never a success.
int32_t print(std::string_view text, std::string_view more, std::ostream& out, std::ostream& err) {
    errno = 0;
    out << text << more;
    out.flush();
    if (out) {
        return DONE;
    }
    const int error_number = errno; // the system's reason, when a system call failed
    err << "gridtake: cannot write to standard output";
    if (error_number != 0) {
        err << ": " << std::strerror(error_number);
    }
    err << '\n';
    err.flush();
    return FAILED;
}

} // namespace

std::optional<int32_t> answer_arguments(std::span<const std::string_view> arguments,
                                        std::string_view console_notes, std::ostream& out,
                                        std::ostream& err) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string_view first = arguments[0];
    if (first != "--help" && first != "--version") {
        return refuse("unknown", first, err);
    }
    if (arguments.size() > 1) {
        return refuse("unexpected", arguments[1], err);
    }
    if (first == "--help") {
        return print(USAGE, console_notes, out, err);
    }
    return print(VERSION, "", out, err);
}

} // namespace gridtake
