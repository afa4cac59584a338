// SPDX-License-Identifier: MIT
#include "console/key_decoder.hpp"

#include <string_view>

namespace console::keys {

namespace {

constexpr uint8_t ESC = 0x1b;
constexpr uint8_t BEL = 0x07;
constexpr uint8_t ST = 0x9c;           // the 8-bit string terminator
constexpr uint8_t C1_UTF8_LEAD = 0xc2; // U+0080..U+00BF, the 8-bit controls among them
constexpr uint8_t C1_OFFSET = 0x40;    // between an 8-bit control and its ESC form
constexpr uint8_t MOUSE_REPORT_BYTES = 3;
constexpr int NO_NUMBER = -1;
constexpr int NUMBER_CAP = 10000; // far above any key's number; keeps the parse from overflowing

void push(KeyDecoder& d, uint8_t code) {
    // The queue holds what one byte can finish; feed_byte's contract keeps it from filling.
    if (d.code_count < d.codes.size()) {
        d.codes[d.code_count++] = code;
    }
}

void push_key(KeyDecoder& d, uint8_t second) {
    push(d, 0);
    push(d, second);
}

// What an introducer opens: ESC and `b`, or the 8-bit control `b`; ground when it opens
// nothing.
DecodeState opened_by(uint8_t b) {
    switch (b >= 0x80 && b < 0xa0 ? static_cast<uint8_t>(b - C1_OFFSET) : b) {
    case '[':
        return DecodeState::csi;
    case 'O':
        return DecodeState::ss3;
    case 'P':
    case 'X':
    case ']':
    case '^':
    case '_':
        return DecodeState::control_string;
    default:
        return DecodeState::ground;
    }
}

void open_sequence(KeyDecoder& d, DecodeState state, IntroducerForm form, bool alt) {
    d.state = state;
    d.form = form;
    d.alt = alt;
    d.parameter_count = 0;
    d.parameters_overflowed = false;
}

// A sequence the console does not name: one key press all the same.
void finish_unnamed(KeyDecoder& d) {
    push(d, ESCAPE_CODE);
    d.state = DecodeState::ground;
}

void finish_named(KeyDecoder& d, uint8_t second) {
    if (second == 0) {
        finish_unnamed(d);
        return;
    }
    push_key(d, second);
    d.state = DecodeState::ground;
}

// The number before the first ';' (`fallback` when there is none), or NO_NUMBER when the
// parameters are not plain numbers, as in private sequences such as ESC [ ? 1 c.
int first_number(const KeyDecoder& d, int fallback) {
    if (d.parameters_overflowed) {
        return NO_NUMBER;
    }
    int number = fallback;
    bool in_first = true;
    bool seen_digit = false;
    for (uint8_t i = 0; i < d.parameter_count; ++i) {
        const uint8_t b = d.parameters[i];
        if (b == ';') {
            in_first = false;
        } else if (b < '0' || b > '9') {
            return NO_NUMBER;
        } else if (in_first) {
            number = (seen_digit ? number * 10 : 0) + (b - '0');
            number = number > NUMBER_CAP ? NUMBER_CAP : number;
            seen_digit = true;
        }
    }
    return number;
}

// The second code of the function key Fn.
constexpr uint8_t function_key(int n) {
    return n <= 10 ? static_cast<uint8_t>(KEY_F1 + n - 1) : (n == 11 ? KEY_F11 : KEY_F12);
}

// The key of ESC [ n ~ (and of rxvt's $ ^ @ for Shift, Ctrl, Ctrl+Shift) for each n, 0 for none.
// 7 and 8 are rxvt's Home and End; 25 to 34 are the Shift+F3 to F10 of rxvt and the Linux
// console, numbered like the F13 to F20 of a VT220 keyboard.
constexpr std::array<uint8_t, 35> NUMBERED_KEYS = {
    // 0 to 9
    0, KEY_HOME, KEY_INSERT, KEY_DELETE, KEY_END, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_HOME, KEY_END, 0,
    // 10 to 19
    0, function_key(1), function_key(2), function_key(3), function_key(4), function_key(5), 0,
    function_key(6), function_key(7), function_key(8),
    // 20 to 29
    function_key(9), function_key(10), 0, function_key(11), function_key(12), function_key(3),
    function_key(4), 0, function_key(5), function_key(6),
    // 30 to 34
    0, function_key(7), function_key(8), function_key(9), function_key(10)};

uint8_t numbered_key(int number) {
    return number >= 0 && number < static_cast<int>(NUMBERED_KEYS.size())
               ? NUMBERED_KEYS[static_cast<std::size_t>(number)]
               : 0;
}

// ESC [ x and ESC O x; the lower-case arrows are rxvt's with Shift (CSI) or Ctrl (SS3).
uint8_t lettered_key(uint8_t final_byte) {
    switch (final_byte) {
    case 'A':
    case 'a':
        return KEY_UP;
    case 'B':
    case 'b':
        return KEY_DOWN;
    case 'C':
    case 'c':
        return KEY_RIGHT;
    case 'D':
    case 'd':
        return KEY_LEFT;
    case 'H':
        return KEY_HOME;
    case 'F':
        return KEY_END;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<uint8_t>(KEY_F1 + (final_byte - 'P'));
    default:
        return 0;
    }
}

// ESC O x from the keypad in application mode: the character on the key, or 0.
uint8_t keypad_character(uint8_t final_byte) {
    if (final_byte >= 'p' && final_byte <= 'y') {
        return static_cast<uint8_t>('0' + (final_byte - 'p'));
    }
    switch (final_byte) {
    case 'M':
        return ENTER_CODE;
    case 'X':
        return '=';
    case 'j':
        return '*';
    case 'k':
        return '+';
    case 'l':
        return ',';
    case 'm':
        return '-';
    case 'n':
        return '.';
    case 'o':
        return '/';
    default:
        return 0;
    }
}

bool parameters_are(const KeyDecoder& d, std::string_view wanted) {
    if (d.parameters_overflowed || d.parameter_count != wanted.size()) {
        return false;
    }
    for (uint8_t i = 0; i < d.parameter_count; ++i) {
        if (d.parameters[i] != static_cast<uint8_t>(wanted[i])) {
            return false;
        }
    }
    return true;
}

// st without the application keypad sends its editing keys as the VT100 editing commands they
// stand for: insert mode on and off, insert line, delete character and erase line. (Ctrl+Delete,
// delete line, is ESC [ M alone: see feed_input_paused.)
uint8_t editing_command_key(const KeyDecoder& d, uint8_t final_byte) {
    switch (final_byte) {
    case 'h':
    case 'l':
        return parameters_are(d, "4") ? KEY_INSERT : 0;
    case 'L':
        return parameters_are(d, "") ? KEY_INSERT : 0;
    case 'P':
        return parameters_are(d, "") ? KEY_DELETE : 0; // with parameters, F1 and its modifiers
    case 'K':
        return parameters_are(d, "2") ? KEY_DELETE : 0;
    default:
        return 0;
    }
}

void finish_csi(KeyDecoder& d, uint8_t final_byte) {
    const uint8_t editing = editing_command_key(d, final_byte);
    if (editing != 0) {
        finish_named(d, editing);
        return;
    }
    const bool numbered =
        final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@';
    const int number = first_number(d, numbered ? NO_NUMBER : 1);
    if (number == NO_NUMBER) {
        finish_unnamed(d);
    } else {
        finish_named(d, numbered ? numbered_key(number) : lettered_key(final_byte));
    }
}

void finish_ss3(KeyDecoder& d, uint8_t final_byte) {
    const uint8_t character = keypad_character(final_byte);
    if (character != 0 && d.parameter_count == 0) {
        push(d, d.alt ? ESCAPE_CODE : character); // Alt with a keypad key, as in normal mode
        d.state = DecodeState::ground;
    } else if (first_number(d, 1) == NO_NUMBER) {
        finish_unnamed(d);
    } else {
        finish_named(d, lettered_key(final_byte));
    }
}

void begin_character(KeyDecoder& d, uint8_t lead, bool alt) {
    d.state = DecodeState::utf8;
    d.bytes_left = lead < 0xe0 ? 1 : (lead < 0xf0 ? 2 : 3);
    d.utf8_lead = lead;
    d.alt = alt;
}

bool is_utf8_lead(uint8_t b) {
    return b >= C1_UTF8_LEAD && b <= 0xf4;
}

void decode_ground(KeyDecoder& d, uint8_t b) {
    if (b == ESC) {
        d.state = DecodeState::escape;
    } else if (b >= 0x80 && opened_by(b) != DecodeState::ground) {
        open_sequence(d, opened_by(b), IntroducerForm::raw, false);
    } else if (b == 0) {
        push_key(d, KEY_NUL);
    } else if (b == '\n') {
        push(d, ENTER_CODE);
    } else if (b == 0x7f) {
        push(d, BACKSPACE_CODE);
    } else if (b < 0x80) {
        push(d, b);
    } else if (is_utf8_lead(b)) {
        begin_character(d, b, false);
    } else {
        push(d, NON_ASCII_CODE); // a stray continuation byte, or one never used in UTF-8
    }
}

// A sequence broken off by a byte that cannot belong to it: the sequence so far is one key,
// and the byte begins the next.
void break_off(KeyDecoder& d, uint8_t b) {
    finish_unnamed(d);
    decode_ground(d, b);
}

void store_parameter(KeyDecoder& d, uint8_t b) {
    if (d.parameter_count < d.parameters.size()) {
        d.parameters[d.parameter_count++] = b;
    } else {
        d.parameters_overflowed = true;
    }
}

void decode_escape(KeyDecoder& d, uint8_t b) {
    if (opened_by(b) != DecodeState::ground) {
        // ESC before an 8-bit introducer is Alt with the key it begins.
        const bool raw = b >= 0x80;
        open_sequence(d, opened_by(b), raw ? IntroducerForm::raw : IntroducerForm::escape, raw);
    } else if (b == ESC) {
        d.state = DecodeState::escape_escape;
    } else if (b >= 0x20 && b <= 0x2f) {
        d.state = DecodeState::escape_intermediate;
    } else if (is_utf8_lead(b)) {
        begin_character(d, b, true);
    } else {
        finish_unnamed(d); // Alt with a key of one byte
    }
}

void decode_escape_escape(KeyDecoder& d, uint8_t b) {
    if (b == '[' || b == 'O') {
        open_sequence(d, opened_by(b), IntroducerForm::escape, true);
    } else {
        // The first Escape was a key of its own; the second goes on as a fresh one.
        push(d, ESCAPE_CODE);
        if (b != ESC) {
            d.state = DecodeState::escape;
            decode_escape(d, b);
        }
    }
}

void decode_intermediate(KeyDecoder& d, uint8_t b) {
    if (b >= 0x30 && b <= 0x7e) {
        finish_unnamed(d);
    } else if (b < 0x20 || b > 0x2f) {
        break_off(d, b);
    }
}

// Parameters that are one number, as in rxvt's ESC [ 2 $, and not the start of a sequence
// with '$' among its intermediate bytes, as in ESC [ 1 ; 2 $ y.
bool one_number(const KeyDecoder& d) {
    for (uint8_t i = 0; i < d.parameter_count; ++i) {
        if (d.parameters[i] < '0' || d.parameters[i] > '9') {
            return false;
        }
    }
    return d.parameter_count > 0 && !d.parameters_overflowed;
}

void decode_csi(KeyDecoder& d, uint8_t b) {
    const bool no_parameters = d.parameter_count == 0 && !d.parameters_overflowed;
    if (b == '[' && no_parameters) {
        d.state = DecodeState::csi_bracket;
    } else if (b == 'M' && no_parameters) {
        d.state = DecodeState::mouse;
        d.bytes_left = MOUSE_REPORT_BYTES;
    } else if (b >= 0x40 && b <= 0x7e) {
        finish_csi(d, b);
    } else if (b == '$' && one_number(d)) {
        finish_csi(d, b); // rxvt's Shift form
    } else if (b >= 0x20 && b <= 0x3f) {
        store_parameter(d, b);
    } else {
        break_off(d, b);
    }
}

void decode_csi_bracket(KeyDecoder& d, uint8_t b) {
    if (b >= 'A' && b <= 'E') {
        finish_named(d, static_cast<uint8_t>(KEY_F1 + (b - 'A')));
    } else if (b >= 0x40 && b <= 0x7e) {
        finish_unnamed(d);
    } else {
        break_off(d, b);
    }
}

void decode_ss3(KeyDecoder& d, uint8_t b) {
    if (b >= 0x40 && b <= 0x7e) {
        finish_ss3(d, b);
    } else if (b >= 0x20 && b <= 0x3f) {
        store_parameter(d, b);
    } else {
        break_off(d, b);
    }
}

void decode_mouse(KeyDecoder& d) {
    if (--d.bytes_left == 0) {
        finish_unnamed(d);
    }
}

void decode_string(KeyDecoder& d, uint8_t b) {
    if (b == BEL || (b == ST && d.form == IntroducerForm::raw)) {
        finish_unnamed(d);
    } else if (b == ESC) {
        d.state = DecodeState::string_escape;
    } else if (b == C1_UTF8_LEAD && d.form == IntroducerForm::utf8) {
        d.state = DecodeState::string_c2;
    }
}

void decode_string_escape(KeyDecoder& d, uint8_t b) {
    finish_unnamed(d);
    if (b != '\\') {
        // Not ST: the string was cut short, and the Escape begins the next key.
        d.state = DecodeState::escape;
        decode_escape(d, b);
    }
}

void decode_string_c2(KeyDecoder& d, uint8_t b) {
    if (b == ST) {
        finish_unnamed(d);
    } else {
        d.state = DecodeState::control_string;
        decode_string(d, b);
    }
}

void finish_character(KeyDecoder& d) {
    push(d, d.alt ? ESCAPE_CODE : NON_ASCII_CODE);
    d.state = DecodeState::ground;
}

void decode_utf8(KeyDecoder& d, uint8_t b) {
    if (b < 0x80 || b > 0xbf) {
        finish_character(d); // cut short: what came is one key
        decode_ground(d, b);
    } else if (d.utf8_lead == C1_UTF8_LEAD && opened_by(b) != DecodeState::ground) {
        open_sequence(d, opened_by(b), IntroducerForm::utf8, d.alt); // an 8-bit introducer as UTF-8
    } else if (--d.bytes_left == 0) {
        finish_character(d);
    }
}

void decode(KeyDecoder& d, uint8_t b) {
    switch (d.state) {
    case DecodeState::ground:
        decode_ground(d, b);
        break;
    case DecodeState::escape:
        decode_escape(d, b);
        break;
    case DecodeState::escape_escape:
        decode_escape_escape(d, b);
        break;
    case DecodeState::escape_intermediate:
        decode_intermediate(d, b);
        break;
    case DecodeState::csi:
        decode_csi(d, b);
        break;
    case DecodeState::csi_bracket:
        decode_csi_bracket(d, b);
        break;
    case DecodeState::ss3:
        decode_ss3(d, b);
        break;
    case DecodeState::control_string:
        decode_string(d, b);
        break;
    case DecodeState::string_escape:
        decode_string_escape(d, b);
        break;
    case DecodeState::string_c2:
        decode_string_c2(d, b);
        break;
    case DecodeState::mouse:
        decode_mouse(d);
        break;
    case DecodeState::utf8:
        decode_utf8(d, b);
        break;
    }
}

} // namespace

void feed_byte(KeyDecoder& decoder, uint8_t byte) {
    if (decoder.state == DecodeState::ground) {
        decoder.sequence_length = 1; // this byte may begin one
    } else if (++decoder.sequence_length > MAX_SEQUENCE_BYTES) {
        finish_unnamed(decoder); // too long to be a key: cut, and the byte begins the next
    }
    decode(decoder, byte);
}

void feed_input_paused(KeyDecoder& decoder) {
    // A mouse report's three bytes come in the same write as its ESC [ M, so ESC [ M with none
    // of them is no report but the whole of st's Ctrl+Delete.
    if (decoder.state == DecodeState::mouse && decoder.bytes_left == MOUSE_REPORT_BYTES) {
        finish_named(decoder, KEY_DELETE);
    }
}

void feed_timeout(KeyDecoder& decoder) {
    feed_input_paused(decoder);
    switch (decoder.state) {
    case DecodeState::ground:
        return;
    case DecodeState::utf8:
        finish_character(decoder);
        return;
    case DecodeState::escape_escape:
        push(decoder, ESCAPE_CODE);
        finish_unnamed(decoder);
        return;
    default:
        finish_unnamed(decoder); // Escape alone, or a sequence that stopped short
        return;
    }
}

bool key_pending(const KeyDecoder& decoder) {
    return decoder.state != DecodeState::ground;
}

bool code_ready(const KeyDecoder& decoder) {
    return decoder.code_count > 0;
}

uint8_t take_code(KeyDecoder& decoder) {
    const uint8_t code = decoder.codes[0];
    for (uint8_t i = 1; i < decoder.code_count; ++i) {
        decoder.codes[i - 1] = decoder.codes[i];
    }
    --decoder.code_count;
    return code;
}

} // namespace console::keys
