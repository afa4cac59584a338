// SPDX-License-Identifier: MIT
#include "console/windows/key_translation.hpp"

#include <utility>

#include "console/key_decoder.hpp"

namespace console::windows {

namespace {

// Virtual-key codes and control-key states, as the Win32 headers define them: this file is
// also built where those headers are not.
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_CAPITAL = 0x14;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2d;
constexpr uint16_t VK_DELETE = 0x2e;
constexpr uint16_t VK_F1 = 0x70;
constexpr uint16_t VK_F10 = 0x79;
constexpr uint16_t VK_F11 = 0x7a;
constexpr uint16_t VK_F12 = 0x7b;
constexpr uint16_t VK_CLEAR = 0x0c;
constexpr uint16_t VK_DIGIT_0 = 0x30;
constexpr uint16_t VK_LETTER_Z = 0x5a;
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_NUMPAD9 = 0x69;
constexpr uint16_t VK_OEM_1 = 0xba; // the punctuation keys: 0xba..0xc0, 0xdb..0xdf, 0xe2
constexpr uint16_t VK_OEM_3 = 0xc0;
constexpr uint16_t VK_OEM_4 = 0xdb;
constexpr uint16_t VK_OEM_8 = 0xdf;
constexpr uint16_t VK_OEM_102 = 0xe2;
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
constexpr uint16_t VK_LSHIFT = 0xa0;
constexpr uint16_t VK_RMENU = 0xa5;
constexpr uint32_t RIGHT_ALT_PRESSED = 0x0001;
constexpr uint32_t LEFT_ALT_PRESSED = 0x0002;
constexpr uint32_t RIGHT_CTRL_PRESSED = 0x0004;
constexpr uint32_t LEFT_CTRL_PRESSED = 0x0008;
constexpr uint32_t ENHANCED_KEY = 0x0100;
constexpr uint32_t ALT_PRESSED = RIGHT_ALT_PRESSED | LEFT_ALT_PRESSED;
constexpr uint32_t CTRL_PRESSED = RIGHT_CTRL_PRESSED | LEFT_CTRL_PRESSED;

constexpr char16_t LAST_ASCII = 0x7f;
// A key press never gives the game's own keys, the rows and "q", as its second code.
constexpr uint8_t SCAN_CODE_MOVED = 0x80;
constexpr char16_t LOW_SURROGATE_FIRST = 0xdc00;
constexpr char16_t LOW_SURROGATE_LAST = 0xdfff;

constexpr std::array<std::pair<uint16_t, uint8_t>, 12> NAMED_KEYS = {{
    {VK_F11, keys::KEY_F11},
    {VK_F12, keys::KEY_F12},
    {VK_HOME, keys::KEY_HOME},
    {VK_UP, keys::KEY_UP},
    {VK_PRIOR, keys::KEY_PAGE_UP},
    {VK_LEFT, keys::KEY_LEFT},
    {VK_RIGHT, keys::KEY_RIGHT},
    {VK_END, keys::KEY_END},
    {VK_DOWN, keys::KEY_DOWN},
    {VK_NEXT, keys::KEY_PAGE_DOWN},
    {VK_INSERT, keys::KEY_INSERT},
    {VK_DELETE, keys::KEY_DELETE},
}};

bool is_modifier_alone(uint16_t virtual_key) {
    return virtual_key == VK_SHIFT || virtual_key == VK_CONTROL || virtual_key == VK_MENU ||
           virtual_key == VK_CAPITAL || virtual_key == VK_NUMLOCK || virtual_key == VK_SCROLL ||
           (virtual_key >= VK_LSHIFT && virtual_key <= VK_RMENU);
}

bool alt_alone(const KeyEvent& event) {
    return (event.control_keys & ALT_PRESSED) != 0 && (event.control_keys & CTRL_PRESSED) == 0;
}

// The keypad's digit keys, with Num Lock on or off: with Alt held they type a character by its
// number, which comes when Alt is released.
bool is_keypad_digit(const KeyEvent& event) {
    if (event.virtual_key >= VK_NUMPAD0 && event.virtual_key <= VK_NUMPAD9) {
        return true;
    }
    const bool keypad = (event.control_keys & ENHANCED_KEY) == 0;
    return keypad && (event.virtual_key == VK_CLEAR || event.virtual_key == VK_INSERT ||
                      (event.virtual_key >= VK_PRIOR && event.virtual_key <= VK_DOWN));
}

// A key that types a character on some layout: letters, digits and punctuation.
bool is_character_key(uint16_t virtual_key) {
    return (virtual_key >= VK_DIGIT_0 && virtual_key <= VK_LETTER_Z) ||
           (virtual_key >= VK_OEM_1 && virtual_key <= VK_OEM_3) ||
           (virtual_key >= VK_OEM_4 && virtual_key <= VK_OEM_8) || virtual_key == VK_OEM_102;
}

// Such a key without Ctrl that gives no character is a dead key: the accent waits for the
// next key, whose event brings the character they make together.
bool is_dead_key(const KeyEvent& event) {
    return is_character_key(event.virtual_key) && (event.control_keys & CTRL_PRESSED) == 0;
}

// Keys that are part of a character being typed: no key press of their own.
bool is_part_of_a_character(const KeyEvent& event) {
    return event.character == 0 &&
           ((alt_alone(event) && is_keypad_digit(event)) || is_dead_key(event));
}

// The code that the game acts on (a row, or "q"), which no key without a character may give.
bool is_game_key(uint8_t code) {
    return (code >= '1' && code <= '9') || code == 'q';
}

// The second code of a key with no character.
uint8_t second_code(const KeyEvent& event) {
    if (event.virtual_key >= VK_F1 && event.virtual_key <= VK_F10) {
        return static_cast<uint8_t>(keys::KEY_F1 + (event.virtual_key - VK_F1));
    }
    for (const auto& [virtual_key, code] : NAMED_KEYS) {
        if (virtual_key == event.virtual_key) {
            return code;
        }
    }
    const auto scan_code = static_cast<uint8_t>(event.scan_code);
    return is_game_key(scan_code) ? static_cast<uint8_t>(scan_code | SCAN_CODE_MOVED) : scan_code;
}

uint8_t character_code(const KeyEvent& event) {
    if (alt_alone(event)) {
        return keys::ESCAPE_CODE;
    }
    return event.character <= LAST_ASCII ? static_cast<uint8_t>(event.character)
                                         : keys::NON_ASCII_CODE;
}

// The character typed as Alt and its number on the keypad, which comes with Alt's release.
uint8_t typed_by_number(const KeyEvent& event) {
    return event.character <= LAST_ASCII ? static_cast<uint8_t>(event.character)
                                         : keys::NON_ASCII_CODE;
}

} // namespace

KeyPress translate_key(const KeyEvent& event) {
    if (!event.key_down && event.virtual_key == VK_MENU && event.character != 0) {
        return {{typed_by_number(event), 0}, 1, 1};
    }
    if (!event.key_down || is_modifier_alone(event.virtual_key) || is_part_of_a_character(event)) {
        return {};
    }
    if (event.character >= LOW_SURROGATE_FIRST && event.character <= LOW_SURROGATE_LAST) {
        return {}; // the second half of a character whose first half gave its code
    }
    // A key-down event is at least one press, whatever count it brings.
    const uint16_t presses = event.repeat_count > 0 ? event.repeat_count : uint16_t{1};
    if (event.character != 0) {
        return {{character_code(event), 0}, 1, presses};
    }
    return {{0, second_code(event)}, 2, presses};
}

} // namespace console::windows
