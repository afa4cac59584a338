// SPDX-License-Identifier: MIT
// Key presses from a stream of bytes (a terminal, a pipe, a file), shared by every console
// that reads one: the bytes go through the key decoder, and a key that has begun waits a
// little for the rest of its sequence. Each console reads and waits in its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/key_decoder.hpp"

namespace console::byte_keys {

// How long the rest of an escape sequence may take before what came is taken as one key
// (Escape alone, most often). Terminals send a sequence at once; a person is slower.
constexpr int32_t SEQUENCE_WAIT_MS = 50;
constexpr int32_t WAIT_FOREVER = -1;

// The bytes a console has read and not yet decoded, in storage that the console owns and
// fills, and the decoder they go through.
struct ByteInput {
    std::span<uint8_t> bytes;
    std::size_t next = 0; // the first byte not yet decoded
    std::size_t size = 0; // bytes[size] is the first not yet read
    bool ended = false;   // no more bytes will ever come
    keys::KeyDecoder decoder{};
};

// The next code of the key presses in `input`.
uint8_t next_code(ByteInput& input);

// Provided by each console that reads bytes:
// Reads more bytes, waiting at most `wait_ms` (or WAIT_FOREVER) for them to come; false when
// none came in time. A read that finds the end of the stream counts as bytes that came.
bool read_more_within(int32_t wait_ms);
// Ends the program: the stream has ended between two keys.
[[noreturn]] void report_end_of_input();

} // namespace console::byte_keys
