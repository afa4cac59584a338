// SPDX-License-Identifier: MIT
#include "console/byte_keys.hpp"

namespace console::byte_keys {

uint8_t next_code(ByteInput& input) {
    keys::KeyDecoder& decoder = input.decoder;
    for (;;) {
        if (keys::code_ready(decoder)) {
            return keys::take_code(decoder);
        }
        if (input.next < input.size) {
            keys::feed_byte(decoder, input.bytes[input.next++]);
            continue;
        }
        keys::feed_input_paused(decoder); // every byte read so far is decoded
        if (keys::code_ready(decoder)) {
            continue;
        }
        if (input.ended) {
            if (!keys::key_pending(decoder)) {
                report_end_of_input();
            }
            keys::feed_timeout(decoder); // what came of a key before the end is that key
        } else if (!read_more_within(keys::key_pending(decoder) ? SEQUENCE_WAIT_MS
                                                                : WAIT_FOREVER)) {
            keys::feed_timeout(decoder);
        }
    }
}

} // namespace console::byte_keys
