// SPDX-License-Identifier: MIT
// Fuzzes the key decoder. The input is read as a list of pieces, each chosen by one byte: raw
// bytes and pauses, which may fall anywhere in a key, and whole keys of each kind the decoder
// knows (plain characters, CSI and SS3 sequences, the Linux console's F1..F5, Escape before a
// byte, characters beyond ASCII, control strings, X10 mouse reports, st's editing keys), each
// fed after a pause so that its codes are its own; and pauses in the input, which end only ESC [
// M alone. Sequences come with every introducer: ESC and a byte, the 8-bit
// control raw or as UTF-8, and each of those with Escape before it for Alt.
//
// Always: every code is taken before the next byte, a 0 is always followed at once by a
// second code of the key table, the queue never fills (so no code was dropped), a pause ends
// every key, and no key ends without a code. For whole keys, also: the key's codes are those
// of its kind, so that no byte of an escape sequence ever comes out as a key of its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"

namespace {

namespace keys = console::keys;
using Codes = std::vector<uint8_t>;

constexpr uint8_t ESC = 0x1b;
constexpr uint8_t BEL = 0x07;
constexpr uint8_t ST = 0x9c;
constexpr uint8_t C1_UTF8_LEAD = 0xc2;
constexpr uint8_t C1_OFFSET = 0x40;

struct Input {
    const uint8_t* data;
    std::size_t size;
    std::size_t next = 0;
};

uint8_t take(Input& input) {
    return input.next < input.size ? input.data[input.next++] : 0;
}

// Feeds bytes and pauses, takes every code as soon as it is ready, and checks what holds for
// any input whatever.
struct Run {
    keys::KeyDecoder decoder;
    bool key_begun = false; // bytes have come since the decoder was last between keys
    bool key_coded = false; // and some code has come out for them
    Codes codes;            // every code so far
};

[[noreturn]] void fail(const std::string& what, const Codes& codes) {
    std::fprintf(stderr, "key decoder: %s; the codes:", what.c_str());
    for (const uint8_t code : codes) {
        std::fprintf(stderr, " %u", code);
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

bool is_second_code(uint8_t code) {
    return (code >= keys::KEY_F1 && code < keys::KEY_F1 + 10) || code == keys::KEY_F11 ||
           code == keys::KEY_F12 || code == keys::KEY_HOME || code == keys::KEY_UP ||
           code == keys::KEY_PAGE_UP || code == keys::KEY_LEFT || code == keys::KEY_RIGHT ||
           code == keys::KEY_END || code == keys::KEY_DOWN || code == keys::KEY_PAGE_DOWN ||
           code == keys::KEY_INSERT || code == keys::KEY_DELETE || code == keys::KEY_NUL;
}

void drain(Run& run) {
    if (run.decoder.code_count >= keys::CODE_QUEUE_SIZE) {
        fail("the code queue filled up", run.codes);
    }
    while (keys::code_ready(run.decoder)) {
        const uint8_t code = keys::take_code(run.decoder);
        run.codes.push_back(code);
        run.key_coded = true;
        if (code != 0) {
            continue;
        }
        if (!keys::code_ready(run.decoder)) {
            fail("a 0 came without its second code", run.codes);
        }
        const uint8_t second = keys::take_code(run.decoder);
        run.codes.push_back(second);
        if (!is_second_code(second)) {
            fail("a 0 came with the second code " + std::to_string(second), run.codes);
        }
    }
    if (!keys::key_pending(run.decoder)) {
        if (run.key_begun && !run.key_coded) {
            fail("a key ended without a code", run.codes);
        }
        run.key_begun = false;
        run.key_coded = false;
    }
}

void feed(Run& run, uint8_t byte) {
    if (!keys::key_pending(run.decoder)) {
        run.key_begun = true;
        run.key_coded = false;
    }
    keys::feed_byte(run.decoder, byte);
    drain(run);
}

void pause(Run& run) {
    const bool was_pending = keys::key_pending(run.decoder);
    const std::size_t before = run.codes.size();
    keys::feed_timeout(run.decoder);
    drain(run);
    if (keys::key_pending(run.decoder)) {
        fail("a key is still pending after a pause", run.codes);
    }
    if (!was_pending && run.codes.size() != before) {
        fail("a pause between keys gave codes", run.codes);
    }
}

// Feeds one whole key from between keys and returns its codes.
Codes feed_key(Run& run, const Codes& bytes, bool ends_with_pause) {
    pause(run);
    const std::size_t before = run.codes.size();
    for (const uint8_t byte : bytes) {
        feed(run, byte);
    }
    if (ends_with_pause) {
        pause(run);
    } else if (keys::key_pending(run.decoder)) {
        fail("a whole key left the decoder waiting", run.codes);
    }
    return {run.codes.begin() + static_cast<std::ptrdiff_t>(before), run.codes.end()};
}

bool is_escape_or_named(const Codes& codes) {
    return codes == Codes{ESC} || (codes.size() == 2 && codes[0] == 0);
}

void expect(bool holds, const std::string& what, const Codes& bytes, const Codes& codes) {
    if (holds) {
        return;
    }
    std::string text = what + " from the bytes";
    for (const uint8_t byte : bytes) {
        text += " " + std::to_string(byte);
    }
    fail(text, codes);
}

// A character of the 7-bit set, Escape aside: its own code, but for the keys with two forms.
void plain_key(Run& run, Input& input) {
    uint8_t byte = take(input) & 0x7f;
    byte = byte == ESC ? 'x' : byte;
    const Codes codes = feed_key(run, {byte}, false);
    Codes wanted{byte};
    if (byte == 0) {
        wanted = {0, keys::KEY_NUL};
    } else if (byte == '\n' || byte == '\r') {
        wanted = {keys::ENTER_CODE};
    } else if (byte == 0x7f || byte == 0x08) {
        wanted = {keys::BACKSPACE_CODE};
    }
    expect(codes == wanted, "a plain key gave other codes", {byte}, codes);
}

// How a sequence was introduced, and whether Escape came before it for Alt.
struct Introducer {
    Codes bytes;
    bool alt = false;
    bool eight_bit = false; // raw, not as UTF-8
    bool utf8 = false;
};

Introducer seven_bit(uint8_t byte) {
    return {{ESC, byte}};
}

// ESC and `byte`, or the 8-bit control of the same meaning raw or as UTF-8, with Escape before
// it or not. ESC ESC and the byte is Alt only for CSI and SS3 (`escape_escape`); for the others
// it is Escape and then the sequence.
Introducer any_introducer(Input& input, uint8_t byte, bool escape_escape) {
    const auto c1 = static_cast<uint8_t>(byte + C1_OFFSET);
    switch (take(input) % (escape_escape ? 6 : 5)) {
    case 0:
        return seven_bit(byte);
    case 1:
        return {{c1}, false, true, false};
    case 2:
        return {{C1_UTF8_LEAD, c1}, false, false, true};
    case 3:
        return {{ESC, c1}, true, true, false};
    case 4:
        return {{ESC, C1_UTF8_LEAD, c1}, true, false, true};
    default:
        return {{ESC, ESC, byte}, true};
    }
}

bool only_digits(const Codes& bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
    }
    return true;
}

struct Sequence {
    Codes bytes;
    bool bare; // no parameter or intermediate byte before the final one
};

// The introducer, parameter bytes (more than the decoder keeps, at times), then a final byte.
Sequence sequence_bytes(Input& input, const Introducer& introducer, bool csi) {
    Codes bytes = introducer.bytes;
    const std::size_t start = bytes.size();
    const int parameters = take(input) % 20;
    for (int i = 0; i < parameters; ++i) {
        bytes.push_back(static_cast<uint8_t>(0x30 + take(input) % 16));
    }
    // Intermediate bytes, but not a '$' right after one number, which ends rxvt's CSI forms
    // such as ESC [ 2 $.
    const bool one_number = csi && bytes.size() > start &&
                            bytes.size() - start <= keys::MAX_PARAMETER_BYTES &&
                            only_digits(bytes, start);
    const int intermediates = take(input) % 3;
    for (int i = 0; i < intermediates; ++i) {
        const auto byte = static_cast<uint8_t>(0x20 + take(input) % 16);
        bytes.push_back(byte == '$' && i == 0 && one_number ? ' ' : byte);
    }
    const bool bare = bytes.size() == start;
    auto final_byte = static_cast<uint8_t>(0x40 + take(input) % 63);
    // A bare ESC [ [ opens the Linux console's form, and ESC [ M a mouse report: both tried on
    // their own below.
    if (csi && bare && (final_byte == '[' || final_byte == 'M')) {
        final_byte = ']';
    }
    bytes.push_back(final_byte);
    return {bytes, bare};
}

void csi_key(Run& run, Input& input, const Introducer& introducer) {
    const Codes bytes = sequence_bytes(input, introducer, true).bytes;
    const Codes codes = feed_key(run, bytes, false);
    expect(is_escape_or_named(codes), "a CSI sequence gave other codes", bytes, codes);
}

// The application keypad's keys, as the terminal sends them with ESC O.
uint8_t keypad_character(uint8_t final_byte) {
    constexpr std::string_view FINALS = "pqrstuvwxyjklmnoXM";
    constexpr std::string_view CHARACTERS = "0123456789*+,-./=\r";
    const std::size_t at = FINALS.find(static_cast<char>(final_byte));
    return at == std::string_view::npos ? 0 : static_cast<uint8_t>(CHARACTERS[at]);
}

// A keypad key gives its character, but 27 with Alt, as Alt with any character does.
void ss3_key(Run& run, Input& input, const Introducer& introducer) {
    const Sequence sequence = sequence_bytes(input, introducer, false);
    const Codes codes = feed_key(run, sequence.bytes, false);
    const uint8_t character = sequence.bare ? keypad_character(sequence.bytes.back()) : 0;
    const Codes keypad = introducer.alt ? Codes{ESC} : Codes{character};
    expect(is_escape_or_named(codes) || (character != 0 && codes == keypad),
           "an SS3 sequence gave other codes", sequence.bytes, codes);
}

// ESC [ M and three bytes of any value: one key.
void mouse_report(Run& run, Input& input) {
    Codes bytes = any_introducer(input, '[', true).bytes;
    bytes.push_back('M');
    for (int i = 0; i < 3; ++i) {
        bytes.push_back(take(input));
    }
    const Codes codes = feed_key(run, bytes, false);
    expect(codes == Codes{ESC}, "a mouse report gave other codes", bytes, codes);
}

void raw_bytes(Run& run, Input& input, uint8_t selector) {
    const int count = selector / 8 % 16 + 1;
    for (int i = 0; i < count; ++i) {
        feed(run, take(input));
    }
}

// st's editing keys without the application keypad, with any introducer: each is Insert or
// Delete. ESC [ M is Ctrl+Delete only as the whole of what came: the decoder learns it from the
// pause in the input, as the console reports it once every byte read is decoded.
void st_editing_key(Run& run, Input& input) {
    constexpr std::array<std::string_view, 6> KEYS = {"4h", "4l", "L", "P", "2K", "M"};
    const std::size_t which = take(input) % KEYS.size();
    Codes bytes = any_introducer(input, '[', true).bytes;
    bytes.insert(bytes.end(), KEYS[which].begin(), KEYS[which].end());
    Codes codes;
    if (KEYS[which] == "M") {
        pause(run);
        const std::size_t before = run.codes.size();
        for (const uint8_t byte : bytes) {
            feed(run, byte);
        }
        keys::feed_input_paused(run.decoder);
        drain(run);
        codes.assign(run.codes.begin() + static_cast<std::ptrdiff_t>(before), run.codes.end());
    } else {
        codes = feed_key(run, bytes, false);
    }
    const Codes wanted{0, which < 3 ? keys::KEY_INSERT : keys::KEY_DELETE};
    expect(codes == wanted, "an editing key of st gave other codes", bytes, codes);
}

// Bytes, then a pause in the input (no more bytes there yet, but no timeout): it ends only ESC [
// M alone, as Ctrl+Delete, and gives nothing between keys.
void bytes_then_input_pause(Run& run, Input& input, uint8_t selector) {
    raw_bytes(run, input, selector);
    const bool lone_mouse_introducer =
        run.decoder.state == keys::DecodeState::mouse && run.decoder.bytes_left == 3;
    const keys::DecodeState state = run.decoder.state;
    const std::size_t before = run.codes.size();
    keys::feed_input_paused(run.decoder);
    drain(run);
    const Codes codes(run.codes.begin() + static_cast<std::ptrdiff_t>(before), run.codes.end());
    if (lone_mouse_introducer) {
        expect(codes == Codes{0, keys::KEY_DELETE} && !keys::key_pending(run.decoder),
               "ESC [ M alone at a pause in the input gave other codes", {}, codes);
    } else {
        expect(codes.empty() && run.decoder.state == state,
               "a pause in the input ended a key other than ESC [ M alone", {}, codes);
    }
}

// A byte inside a control string that does not end it: anything but BEL, Escape and the ST of
// the introducer's form.
uint8_t string_byte(Input& input, const Introducer& introducer, const Codes& bytes) {
    const uint8_t byte = take(input);
    const bool ends = byte == BEL || byte == ESC || (byte == ST && introducer.eight_bit) ||
                      (byte == ST && introducer.utf8 && bytes.back() == C1_UTF8_LEAD);
    return ends ? 'x' : byte;
}

// DCS, SOS, OSC, PM or APC, any bytes, then BEL, ST or nothing (the pause ends it): one key.
void control_string(Run& run, Input& input) {
    constexpr std::string_view OPENERS = "PX]^_";
    const auto opener = static_cast<uint8_t>(OPENERS[take(input) % OPENERS.size()]);
    const Introducer introducer = any_introducer(input, opener, false);
    Codes bytes = introducer.bytes;
    const int length = take(input) % 24;
    for (int i = 0; i < length; ++i) {
        bytes.push_back(string_byte(input, introducer, bytes));
    }
    const uint8_t end = take(input) % 4;
    if (end == 0 || (end == 1 && !introducer.eight_bit && !introducer.utf8)) {
        bytes.push_back(BEL);
    } else if (end == 1) {
        if (introducer.utf8) {
            bytes.push_back(C1_UTF8_LEAD);
        }
        bytes.push_back(ST);
    } else if (end == 2) {
        bytes.insert(bytes.end(), {ESC, '\\'});
    }
    const Codes codes = feed_key(run, bytes, end == 3);
    expect(codes == Codes{ESC}, "a control string gave other codes", bytes, codes);
}

void linux_function_key(Run& run, Input& input) {
    const Codes bytes{ESC, '[', '[', static_cast<uint8_t>(0x40 + take(input) % 63)};
    const Codes codes = feed_key(run, bytes, false);
    expect(is_escape_or_named(codes), "a Linux console sequence gave other codes", bytes, codes);
}

// Escape and then any one byte at once: Alt with a key, or a sequence cut short by the pause.
void escape_before_byte(Run& run, Input& input) {
    const Codes bytes{ESC, take(input)};
    const Codes codes = feed_key(run, bytes, true);
    const Codes wanted = bytes[1] == ESC ? Codes{ESC, ESC} : Codes{ESC};
    expect(codes == wanted, "Escape before a byte gave other codes", bytes, codes);
}

// A character beyond ASCII, correctly encoded in two to four bytes.
void non_ascii_key(Run& run, Input& input) {
    uint32_t point = take(input);
    point = point << 8 | take(input);
    point = point << 8 | take(input);
    point = 0xa0 + point % (0x110000 - 0xa0); // U+0080..U+009F are the 8-bit controls
    if (point >= 0xd800 && point <= 0xdfff) {
        point -= 0x800; // no surrogates
    }
    Codes bytes;
    if (point < 0x800) {
        bytes = {static_cast<uint8_t>(0xc0 | point >> 6)};
    } else if (point < 0x10000) {
        bytes = {static_cast<uint8_t>(0xe0 | point >> 12),
                 static_cast<uint8_t>(0x80 | (point >> 6 & 0x3f))};
    } else {
        bytes = {static_cast<uint8_t>(0xf0 | point >> 18),
                 static_cast<uint8_t>(0x80 | (point >> 12 & 0x3f)),
                 static_cast<uint8_t>(0x80 | (point >> 6 & 0x3f))};
    }
    bytes.push_back(static_cast<uint8_t>(0x80 | (point & 0x3f)));
    const Codes codes = feed_key(run, bytes, false);
    expect(codes == Codes{keys::NON_ASCII_CODE}, "a character beyond ASCII gave other codes", bytes,
           codes);
}

// The pieces that selectors from 0x80 up choose; those below keep the meaning that the seeds
// were written for.
void newer_piece(Run& run, Input& input, uint8_t selector) {
    switch ((selector - 0x80) % 6) {
    case 0:
        csi_key(run, input, any_introducer(input, '[', true));
        break;
    case 1:
        ss3_key(run, input, any_introducer(input, 'O', true));
        break;
    case 2:
        mouse_report(run, input);
        break;
    case 3:
        control_string(run, input);
        break;
    case 4:
        st_editing_key(run, input);
        break;
    default:
        bytes_then_input_pause(run, input, selector);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input input{data, size};
    Run run;
    while (input.next < input.size) {
        const uint8_t selector = take(input);
        if (selector >= 0x80) {
            newer_piece(run, input, selector);
            continue;
        }
        switch (selector % 8) {
        case 0:
            raw_bytes(run, input, selector);
            break;
        case 1:
            pause(run);
            break;
        case 2:
            plain_key(run, input);
            break;
        case 3:
            csi_key(run, input, seven_bit('['));
            break;
        case 4:
            ss3_key(run, input, seven_bit('O'));
            break;
        case 5:
            linux_function_key(run, input);
            break;
        case 6:
            escape_before_byte(run, input);
            break;
        default:
            non_ascii_key(run, input);
            break;
        }
    }
    pause(run);
    return 0;
}
