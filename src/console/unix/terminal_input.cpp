// SPDX-License-Identifier: MIT
// Input from the terminal or a pipe: bytes are read as they come and decoded into key codes,
// one key press for each call of read_key.
#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console/byte_keys.hpp"
#include "console/console.hpp"
#include "console/key_decoder.hpp"
#include "console/unix/terminal_parts.hpp"

namespace console::terminal {

namespace {

// Room for whatever is typed ahead before a suspend: what a terminal holds, many times over.
constexpr std::size_t INPUT_CAPACITY = 64 * 1024;

// Apart from the record, so that it is zero-initialised storage and takes no room in the
// program file.
std::array<uint8_t, INPUT_CAPACITY> input_storage; // NOLINT: the one terminal of the process

struct Input {
    std::span<uint8_t, INPUT_CAPACITY> storage{input_storage};
    byte_keys::ByteInput stream{.bytes = storage};
    int end_error = 0; // 0 for the end of a pipe or file
};

Input in; // NOLINT: the one terminal of the process

// Adds what standard input has to the bytes not yet decoded; false when nothing came.
bool read_more() {
    std::copy(in.storage.begin() + static_cast<std::ptrdiff_t>(in.stream.next),
              in.storage.begin() + static_cast<std::ptrdiff_t>(in.stream.size), in.storage.begin());
    in.stream.size -= in.stream.next;
    in.stream.next = 0;
    if (in.stream.size == in.storage.size()) {
        return false;
    }
    const ssize_t got =
        read(STDIN_FILENO, in.storage.data() + in.stream.size, in.storage.size() - in.stream.size);
    if (got > 0) {
        in.stream.size += static_cast<std::size_t>(got);
        return true;
    }
    if (got == 0) {
        in.stream.ended = true;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        in.stream.ended = true; // EIO: the terminal has gone away
        in.end_error = errno;
    }
    return false;
}

} // namespace

void take_in_typed_bytes() {
    // In the background, what is typed is the foreground job's, and a read would only stop
    // the program; a pipe has no foreground job to hand keys to.
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        return;
    }
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    while (!in.stream.ended && poll(&pfd, 1, 0) > 0) {
        if (in.stream.size - in.stream.next == in.storage.size()) {
            // Past what the game keeps, typed keys are thrown away rather than left for the
            // shell to run as a command.
            tcflush(STDIN_FILENO, TCIFLUSH);
            return;
        }
        if (!read_more()) {
            return;
        }
    }
}

bool input_taken_in() {
    return in.stream.next < in.stream.size || in.stream.ended;
}

} // namespace console::terminal

namespace console::byte_keys {

bool read_more_within(int32_t wait_ms) {
    if (!terminal::wait_for_input(wait_ms)) {
        return false;
    }
    // A suspend in the wait may have taken in what was typed: then there is nothing to read.
    if (!terminal::input_taken_in()) {
        terminal::read_more();
    }
    return true;
}

void report_end_of_input() {
    terminal::exit_if_ending(); // a hang-up ends the program as a hang-up
    // In single-key mode a terminal's input ends, or fails, only when the terminal has gone
    // away; SIGHUP may not have come yet, or come at all.
    if (terminal::input_is_terminal()) {
        terminal::end_as_hang_up();
    }
    if (terminal::in.end_error == 0) {
        fatal_error("end of input");
    }
    terminal::fatal_system_error("cannot read standard input", terminal::in.end_error);
}

} // namespace console::byte_keys

namespace console {

uint8_t read_key() {
    return byte_keys::next_code(terminal::in.stream);
}

} // namespace console
