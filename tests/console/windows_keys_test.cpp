// The Windows console's key events and control events, decided without a console: the fields
// of the events are those a console reports for the keys of a US PC keyboard.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/windows/control_events.hpp"
#include "console/windows/key_translation.hpp"

namespace {

using console::windows::ControlAction;
using console::windows::KeyEvent;
using Codes = std::vector<uint8_t>;

// Control-key states as a console reports them.
constexpr uint32_t RIGHT_ALT = 0x0001;
constexpr uint32_t LEFT_ALT = 0x0002;
constexpr uint32_t RIGHT_CTRL = 0x0004;
constexpr uint32_t LEFT_CTRL = 0x0008;
constexpr uint32_t SHIFT = 0x0010;
constexpr uint32_t NUM_LOCK_ON = 0x0020;
constexpr uint32_t ENHANCED_KEY = 0x0100;

struct Case {
    const char* name;
    uint16_t virtual_key;
    uint16_t scan_code;
    char16_t character;
    uint32_t control_keys;
    Codes codes; // of one press
};

Codes codes_of(const console::windows::KeyPress& press) {
    return Codes(press.codes.begin(), press.codes.begin() + press.count);
}

KeyEvent key_down(const Case& c) {
    return KeyEvent{true, 1, c.virtual_key, c.scan_code, c.character, c.control_keys};
}

const std::vector<Case> CHARACTER_KEYS = {
    {"a", 0x41, 0x1e, u'a', 0, {97}},
    {"Shift+Q", 0x51, 0x10, u'Q', SHIFT, {81}},
    {"5", 0x35, 0x06, u'5', 0, {53}},
    {"keypad 5 with Num Lock", 0x65, 0x4c, u'5', NUM_LOCK_ON, {53}},
    {"Enter", 0x0d, 0x1c, u'\r', 0, {13}},
    {"keypad Enter", 0x0d, 0x1c, u'\r', ENHANCED_KEY, {13}},
    {"Backspace", 0x08, 0x0e, u'\b', 0, {8}},
    {"Tab", 0x09, 0x0f, u'\t', 0, {9}},
    {"Escape", 0x1b, 0x01, u'\x1b', 0, {27}},
    {"Ctrl+C", 0x43, 0x2e, u'\x03', LEFT_CTRL, {3}},
    {"Ctrl+S", 0x53, 0x1f, u'\x13', RIGHT_CTRL, {19}},
    {"e acute", 0xde, 0x28, u'\u00e9', 0, {255}},
    {"AltGr+E, the euro sign", 0x45, 0x12, u'\u20ac', RIGHT_ALT | LEFT_CTRL, {255}},
    {"AltGr+Q, an at sign", 0x51, 0x10, u'@', RIGHT_ALT | LEFT_CTRL, {64}},
    {"Alt+5, as Escape then 5 from a terminal", 0x35, 0x06, u'5', LEFT_ALT, {27}},
    {"right Alt+q without Ctrl", 0x51, 0x10, u'q', RIGHT_ALT, {27}},
    {"the first half of an emoji", 0x00, 0x00, u'\xd83d', 0, {255}},
    {"the second half of an emoji", 0x00, 0x00, u'\xde00', 0, {}},
};

// The second codes are the PC keyboard's scan codes for F1..F10 and the cursor and editing
// keys, but not for F11 and F12 (scan codes 87 and 88).
const std::vector<Case> KEYS_WITHOUT_CHARACTER = {
    {"F1", 0x70, 0x3b, 0, 0, {0, 59}},
    {"F5", 0x74, 0x3f, 0, 0, {0, 63}},
    {"F10", 0x79, 0x44, 0, 0, {0, 68}},
    {"F11", 0x7a, 0x57, 0, 0, {0, 133}},
    {"F12", 0x7b, 0x58, 0, 0, {0, 134}},
    {"Home", 0x24, 0x47, 0, ENHANCED_KEY, {0, 71}},
    {"Up", 0x26, 0x48, 0, ENHANCED_KEY, {0, 72}},
    {"Page Up", 0x21, 0x49, 0, ENHANCED_KEY, {0, 73}},
    {"Left", 0x25, 0x4b, 0, ENHANCED_KEY, {0, 75}},
    {"Right", 0x27, 0x4d, 0, ENHANCED_KEY, {0, 77}},
    {"End", 0x23, 0x4f, 0, ENHANCED_KEY, {0, 79}},
    {"Down", 0x28, 0x50, 0, ENHANCED_KEY, {0, 80}},
    {"Page Down", 0x22, 0x51, 0, ENHANCED_KEY, {0, 81}},
    {"Insert", 0x2d, 0x52, 0, ENHANCED_KEY, {0, 82}},
    {"Delete", 0x2e, 0x53, 0, ENHANCED_KEY, {0, 83}},
    {"keypad Up without Num Lock", 0x26, 0x48, 0, 0, {0, 72}},
    {"Shift+F1", 0x70, 0x3b, 0, SHIFT, {0, 59}},
    {"Ctrl+F12", 0x7b, 0x58, 0, LEFT_CTRL, {0, 134}},
    {"Alt+Right", 0x27, 0x4d, 0, LEFT_ALT | ENHANCED_KEY, {0, 77}},
    // Any other: 0 and its scan code.
    {"keypad 5 without Num Lock", 0x0c, 0x4c, 0, 0, {0, 76}},
    {"Ctrl+2, Ctrl+@ on a terminal", 0x32, 0x03, 0, LEFT_CTRL, {0, 3}},
    {"Pause", 0x13, 0x45, 0, 0, {0, 69}},
    {"the Windows key", 0x5b, 0x5b, 0, ENHANCED_KEY, {0, 91}},
};

const std::vector<Case> NO_KEY_PRESSES = {
    {"Shift", 0x10, 0x2a, 0, SHIFT, {}},
    {"right Shift", 0x10, 0x36, 0, SHIFT, {}},
    {"Ctrl", 0x11, 0x1d, 0, LEFT_CTRL, {}},
    {"Alt", 0x12, 0x38, 0, LEFT_ALT, {}},
    {"AltGr", 0x12, 0x38, 0, RIGHT_ALT | LEFT_CTRL | ENHANCED_KEY, {}},
    {"Caps Lock", 0x14, 0x3a, 0, 0, {}},
    {"Num Lock", 0x90, 0x45, 0, ENHANCED_KEY, {}},
    {"Scroll Lock", 0x91, 0x46, 0, 0, {}},
    {"left Shift by its own code", 0xa0, 0x2a, 0, SHIFT, {}},
    {"right Alt by its own code", 0xa5, 0x38, 0, RIGHT_ALT, {}},
};

void expect_table(const std::vector<Case>& table) {
    for (const Case& c : table) {
        const console::windows::KeyPress press = console::windows::translate_key(key_down(c));
        EXPECT_EQ(codes_of(press), c.codes) << c.name;
        EXPECT_EQ(press.presses, c.codes.empty() ? 0 : 1) << c.name;
    }
}

TEST(WindowsKeyTranslation, KeysWithACharacterGiveItsCode) {
    expect_table(CHARACTER_KEYS);
}

TEST(WindowsKeyTranslation, KeysWithoutACharacterGiveZeroAndASecondCode) {
    expect_table(KEYS_WITHOUT_CHARACTER);
}

TEST(WindowsKeyTranslation, ModifiersAloneAreNoKeyPresses) {
    expect_table(NO_KEY_PRESSES);
}

TEST(WindowsKeyTranslation, ReleasesAreNoKeyPresses) {
    for (const std::vector<Case>* table : {&CHARACTER_KEYS, &KEYS_WITHOUT_CHARACTER}) {
        for (const Case& c : *table) {
            KeyEvent release = key_down(c);
            release.key_down = false;
            EXPECT_EQ(console::windows::translate_key(release).count, 0) << c.name;
        }
    }
}

// A held key comes as one event with a repeat count: as many presses, each with all its codes.
TEST(WindowsKeyTranslation, AHeldKeyGivesAsManyPressesAsItsRepeatCount) {
    const struct {
        const char* name;
        KeyEvent event;
        Codes codes;
        uint16_t presses;
    } cases[] = {
        {"a held", {true, 3, 0x41, 0x1e, u'a', 0}, {97}, 3},
        {"F5 held", {true, 2, 0x74, 0x3f, 0, 0}, {0, 63}, 2},
        {"a repeat count of 0", {true, 0, 0x41, 0x1e, u'a', 0}, {97}, 1},
        {"Shift held", {true, 5, 0x10, 0x2a, 0, SHIFT}, {}, 0},
    };
    for (const auto& c : cases) {
        const console::windows::KeyPress press = console::windows::translate_key(c.event);
        EXPECT_EQ(codes_of(press), c.codes) << c.name;
        EXPECT_EQ(press.presses, c.presses) << c.name;
    }
}

// Ctrl+C must not end the game; Ctrl+Break and the window's closing end it.
TEST(WindowsControlEvents, CtrlCIsAKeyAndBreakOrCloseEndTheProgram) {
    const struct {
        const char* name;
        uint32_t event;
        ControlAction action;
    } cases[] = {
        {"Ctrl+C", 0, ControlAction::pass_as_key},
        {"Ctrl+Break", 1, ControlAction::end_program},
        {"the window closing", 2, ControlAction::end_program},
        {"logging off", 5, ControlAction::end_program},
        {"shutting down", 6, ControlAction::end_program},
        {"an unknown event", 3, ControlAction::pass_on},
        {"another unknown event", 7, ControlAction::pass_on},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::windows::control_action(c.event), c.action) << c.name;
    }
    // The status of a program ended by Ctrl+Break, as Windows reports it (STATUS_CONTROL_C_EXIT).
    EXPECT_EQ(console::windows::BREAK_EXIT_STATUS, 0xc000013au);
}

} // namespace
