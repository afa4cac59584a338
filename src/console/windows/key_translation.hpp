// SPDX-License-Identifier: MIT
// Turns the Windows console's key events into the console's key codes, with no access to the
// console itself: the fields of a key event record, copied into a record of the program's own.
//
// What the codes are, as from a Unix terminal:
// - A key with a character gives that character's code (Enter 13, Backspace 8, Tab 9,
//   Escape 27, Ctrl+C 3); a character beyond ASCII gives NON_ASCII_CODE.
// - Alt with a character key gives 27 alone, as Escape and that key from a terminal decode.
//   AltGr (Ctrl with Alt) gives its character.
// - A key with no character gives 0 and then a second code: the KEY_ constants of the key
//   decoder for the function, cursor and editing keys, whatever Shift, Ctrl or Alt were held
//   with them, and the key's scan code for any other. A scan code that is the code of a row
//   key or "q" comes with its top bit set (as the keyboard sends it for the key's release), so
//   that a key such as Ctrl+, never makes a move.
// - A character typed as Alt and its number on the keypad is one key press, given with Alt's
//   release; the keypad keys before it give nothing. So does a dead key: the character it
//   makes with the next key comes with that key.
// - Shift, Ctrl, Alt and the lock keys alone, and other key releases, give nothing.
#pragma once

#include <array>
#include <cstdint>

namespace console::windows {

// The fields of a KEY_EVENT_RECORD.
struct KeyEvent {
    bool key_down = true;
    uint16_t repeat_count = 1;
    uint16_t virtual_key = 0;
    uint16_t scan_code = 0;
    char16_t character = 0; // UTF-16
    uint32_t control_keys = 0;
};

// What a key event gives: the codes of one press (none, one, or 0 and a second code), and how
// many presses the event stands for (a held key repeats).
struct KeyPress {
    std::array<uint8_t, 2> codes{};
    uint8_t count = 0;
    uint16_t presses = 0;
};

KeyPress translate_key(const KeyEvent& event);

} // namespace console::windows
