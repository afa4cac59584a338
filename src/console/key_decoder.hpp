// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends into the console's key codes, one byte at a time, with no
// access to the terminal itself.
//
// What the codes are:
// - A key with a character gives that character's code. Enter gives 13 whether the terminal
//   sends CR or LF (each byte is one press); Backspace gives 8 for DEL as well as BS.
// - A key with no character gives 0 and then a second code (see the KEY_ constants), whatever
//   Shift, Ctrl or Alt were held with it: the xterm, VT220, rxvt, screen, tmux and Linux
//   console forms, CSI (ESC [) and SS3 (ESC O), with or without modifier parameters (ESC [ 1 ; 5
//   A), with rxvt's $ ^ @ finals for Shift, Ctrl and both, and with Escape before them for Alt.
//   Where terminals give the same bytes to different keys, they read as the key that the user
//   pressed on the terminals that send them: ESC [ 23 ~ and ESC [ 24 ~ are F11 and F12 (which
//   rxvt and the Linux console also send for Shift+F1 and Shift+F2), and ESC [ n ~ for n = 25,
//   26, 28, 29 and 31 to 34 are F3 to F10, sent by those two for Shift+F3 to Shift+F10 (their
//   terminal descriptions call them F13 to F20, as a VT220 keyboard has them).
// - NUL (Ctrl+Space, Ctrl+@) gives 0 and then 3, so that a 0 is always followed by a second code.
// - The keypad in application mode gives the digits, signs and Enter it is labelled with, and
//   27 with Alt, as the same keys do in normal mode.
// - The 8-bit introducers CSI (0x9B), SS3 (0x8F), DCS (0x90), SOS (0x98), OSC (0x9D), PM (0x9E)
//   and APC (0x9F) act as ESC [, ESC O, ESC P, ESC X, ESC ], ESC ^ and ESC _ do, whether they
//   come as raw bytes or as UTF-8 characters (C2 9B and so on): F5 sent as 9B 1 5 ~ is F5.
// - A control string (DCS, SOS, OSC, PM, APC) ends with BEL or ST (ESC \, and the 8-bit ST 0x9C
//   in the form its introducer came in), an X10 mouse report is ESC [ M and three bytes of any
//   value, and both are one key press each, like every other escape sequence that names no key:
//   complete or cut short, it gives one 27, the code of Escape, and none of its bytes. So does
//   Escape followed at once by another key (Alt with that key). A sequence ends also when no
//   further byte comes in time, so that Alt+P or Alt+] alone, which open a control string, is
//   one key all the same; and it is cut after MAX_SEQUENCE_BYTES bytes, so that one never ended
//   cannot take in keys for good.
//   Escape alone gives 27 once the caller reports that no further byte came in time.
// - st's editing keys, which without the application keypad are VT100 editing commands, give
//   the codes of Insert (ESC [ 4 h, ESC [ 4 l, ESC [ L) and Delete (ESC [ P, ESC [ 2 K, and
//   ESC [ M with nothing after it in the same write, which a mouse report always has).
// - A character beyond ASCII gives the one code NON_ASCII_CODE, and so does each byte that
//   cannot be UTF-8 (0x80 to 0xC1 as a lead byte, 0xF5 to 0xFF), the 8-bit introducers aside.
#pragma once

#include <array>
#include <cstdint>

namespace console::keys {

// Second codes of the keys with no character.
constexpr uint8_t KEY_F1 = 59; // F1..F10 are 59..68
constexpr uint8_t KEY_F11 = 133;
constexpr uint8_t KEY_F12 = 134;
constexpr uint8_t KEY_HOME = 71;
constexpr uint8_t KEY_UP = 72;
constexpr uint8_t KEY_PAGE_UP = 73;
constexpr uint8_t KEY_LEFT = 75;
constexpr uint8_t KEY_RIGHT = 77;
constexpr uint8_t KEY_END = 79;
constexpr uint8_t KEY_DOWN = 80;
constexpr uint8_t KEY_PAGE_DOWN = 81;
constexpr uint8_t KEY_INSERT = 82;
constexpr uint8_t KEY_DELETE = 83;
constexpr uint8_t KEY_NUL = 3;

constexpr uint8_t ENTER_CODE = 13;
constexpr uint8_t BACKSPACE_CODE = 8;
constexpr uint8_t ESCAPE_CODE = 27;
constexpr uint8_t NON_ASCII_CODE = 255;

// Where the decoder stands between bytes.
enum class DecodeState : uint8_t {
    ground,              // between keys
    escape,              // ESC
    escape_escape,       // ESC ESC: a sequence with Alt, or two presses of Escape
    escape_intermediate, // ESC and intermediate bytes, waiting for the final byte
    csi,                 // ESC [ and its parameters
    csi_bracket,         // ESC [ [, the Linux console's F1..F5
    ss3,                 // ESC O and its parameters
    control_string,      // DCS, SOS, OSC, PM or APC, up to its BEL or ST
    string_escape,       // ESC inside a control string: ST when a backslash follows
    string_c2,           // C2 inside a string opened in UTF-8 form: ST when 9C follows
    mouse,               // the three bytes of an X10 mouse report after ESC [ M
    utf8,                // inside a character of several bytes
};

// How the sequence being read was introduced: by ESC and a byte, or by an 8-bit introducer,
// raw or as a UTF-8 character. A control string ends with the 8-bit ST in the same form only.
enum class IntroducerForm : uint8_t { escape, raw, utf8 };

// One byte can finish a broken sequence and be a key of its own: at most four codes.
constexpr std::size_t CODE_QUEUE_SIZE = 4;
constexpr std::size_t MAX_PARAMETER_BYTES = 16;
// Far longer than any report or answer that a terminal sends unasked, and a paste that long
// is over within one wait: past it a sequence ends as one key, and the bytes after it are keys.
constexpr uint16_t MAX_SEQUENCE_BYTES = 4096;

struct KeyDecoder {
    DecodeState state = DecodeState::ground;
    std::array<uint8_t, MAX_PARAMETER_BYTES> parameters{}; // of the CSI or SS3 being read
    uint8_t parameter_count = 0;
    bool parameters_overflowed = false;
    uint16_t sequence_length = 0; // bytes of the sequence so far, its first included
    IntroducerForm form = IntroducerForm::escape;
    bool alt = false;                             // Escape came before the key being read
    uint8_t bytes_left = 0;                       // of the character or the mouse report being read
    uint8_t utf8_lead = 0;                        // the first byte of the character being read
    std::array<uint8_t, CODE_QUEUE_SIZE> codes{}; // decoded, oldest first
    uint8_t code_count = 0;
};

// Feed the next byte. Take every ready code before feeding another byte.
void feed_byte(KeyDecoder& decoder, uint8_t byte);
// Every byte that has come so far is fed, and no more is there yet: ends what a terminal never
// splits between two writes (ESC [ M alone is st's Ctrl+Delete, not the start of a mouse report).
void feed_input_paused(KeyDecoder& decoder);
// No further byte came within the wait for the rest of a sequence: what was read is one key.
void feed_timeout(KeyDecoder& decoder);
// True while a key has begun and not ended: the caller waits briefly for more, then times out.
bool key_pending(const KeyDecoder& decoder);
bool code_ready(const KeyDecoder& decoder);
// The oldest ready code; only when code_ready.
uint8_t take_code(KeyDecoder& decoder);

} // namespace console::keys
