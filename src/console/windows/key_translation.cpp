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
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
constexpr uint16_t VK_LSHIFT = 0xa0;
constexpr uint16_t VK_RMENU = 0xa5;
constexpr uint32_t RIGHT_ALT_PRESSED = 0x0001;
constexpr uint32_t LEFT_ALT_PRESSED = 0x0002;
constexpr uint32_t RIGHT_CTRL_PRESSED = 0x0004;
constexpr uint32_t LEFT_CTRL_PRESSED = 0x0008;
constexpr uint32_t ALT_PRESSED = RIGHT_ALT_PRESSED | LEFT_ALT_PRESSED;
constexpr uint32_t CTRL_PRESSED = RIGHT_CTRL_PRESSED | LEFT_CTRL_PRESSED;

constexpr char16_t LAST_ASCII = 0x7f;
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
    return static_cast<uint8_t>(event.scan_code);
}

uint8_t character_code(const KeyEvent& event) {
    const bool alt_alone =
        (event.control_keys & ALT_PRESSED) != 0 && (event.control_keys & CTRL_PRESSED) == 0;
    if (alt_alone) {
        return keys::ESCAPE_CODE;
    }
    return event.character <= LAST_ASCII ? static_cast<uint8_t>(event.character)
                                         : keys::NON_ASCII_CODE;
}

} // namespace

KeyPress translate_key(const KeyEvent& event) {
    if (!event.key_down || is_modifier_alone(event.virtual_key)) {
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
