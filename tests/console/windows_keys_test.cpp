// SPDX-License-Identifier: MIT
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
// The states are bit flags and a case's state is their OR, so AltGr, which a console reports as
// Right Alt with Left Ctrl, is RIGHT_ALT | LEFT_CTRL, that is 0x0001 | 0x0008 = 0x0009.
constexpr uint32_t LEFT_ALT = 0x0002;
constexpr uint32_t RIGHT_CTRL = 0x0004;
constexpr uint32_t LEFT_CTRL = 0x0008;
constexpr uint32_t SHIFT = 0x0010;
constexpr uint32_t NUM_LOCK_ON = 0x0020;
// In these tables the cursor keys give the same codes with or without this flag: Up gives {0, 72}
// both with it and as keypad Up without it.
constexpr uint32_t ENHANCED_KEY = 0x0100;

// One key-down event's fields, in the order KeyEvent takes them after its down flag and repeat
// count, with the codes it must translate to; empty codes mean the event is no key press at all.
struct Case {
    const char* name;
    uint16_t virtual_key;
    uint16_t scan_code;
    char16_t character;
    uint32_t control_keys;
    Codes codes; // of one press
};

// Only the first count bytes of the press's fixed buffer are compared; whatever lies past count is
// ignored, so a press with count 0 yields an empty vector.
Codes codes_of(const console::windows::KeyPress& press) {
    return Codes(press.codes.begin(), press.codes.begin() + press.count);
}

// A key-down with a repeat count of 1, so a translated press must report one press or, when it
// yields no codes, none.
KeyEvent key_down(const Case& c) {
    return KeyEvent{true, 1, c.virtual_key, c.scan_code, c.character, c.control_keys};
}

// Any ASCII character gives its own code, including control characters that Ctrl already made
// (Ctrl+C gives 3); any character past ASCII gives 255; a low surrogate gives nothing after its
// high half's 255. AltGr gives its character, but Alt alone, left or right, gives only 27.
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
    {"Ctrl+;", 0xba, 0x27, 0, LEFT_CTRL, {0, 39}},
    {"Ctrl+Alt+Z", 0x5a, 0x2c, 0, LEFT_CTRL | LEFT_ALT, {0, 44}},
    // ... but never a row key's code or "q"'s: the scan code comes with its top bit set.
    {"Ctrl+Alt+N", 0x4e, 0x31, 0, LEFT_CTRL | LEFT_ALT, {0, 0xb1}},
    {"Ctrl+Alt+M", 0x4d, 0x32, 0, LEFT_CTRL | LEFT_ALT, {0, 0xb2}},
    {"Ctrl+,", 0xbc, 0x33, 0, LEFT_CTRL, {0, 0xb3}},
    {"Ctrl+.", 0xbe, 0x34, 0, RIGHT_CTRL, {0, 0xb4}},
    {"Ctrl+/", 0xbf, 0x35, 0, LEFT_CTRL, {0, 0xb5}},
    {"the browser's Home key", 0xac, 0x32, 0, ENHANCED_KEY, {0, 0xb2}},
    {"AltGr+N with no character on its layout", 0x4e, 0x31, 0, RIGHT_ALT | LEFT_CTRL, {0, 0xb1}},
    {"AltGr+Space with no character", 0x20, 0x39, 0, RIGHT_ALT | LEFT_CTRL, {0, 0xb9}},
    {"a key whose scan code is the code of q", 0xe5, 0x71, 0, 0, {0, 0xf1}},
    {"Alt+keypad Up, a cursor key when not typed by number",
     0x26,
     0x48,
     0,
     LEFT_ALT | ENHANCED_KEY,
     {0, 72}},
};

// No key without a character gives a code that makes a move or quits, whatever its scan code.
TEST(WindowsKeyTranslation, NoKeyWithoutACharacterGivesARowOrQuits) {
    // Every scan code from 0 to 255 is tried with an unknown virtual key and no character, under
    // five control-key states that include Ctrl+Alt and AltGr.
    for (uint16_t scan_code = 0; scan_code < 0x100; ++scan_code) {
        for (const uint32_t control_keys : {0u, LEFT_CTRL, LEFT_CTRL | LEFT_ALT,
                                            RIGHT_ALT | LEFT_CTRL, LEFT_CTRL | ENHANCED_KEY}) {
            // A key-down with a repeat count of 1 and virtual key 0xff, which matches none of the
            // keys in the tables.
            const KeyEvent event{true, 1, 0xff, scan_code, 0, control_keys};
            const Codes codes = codes_of(console::windows::translate_key(event));
            // ASSERT ends the whole test at the first failing scan code, which is streamed to name
            // it, instead of reading past the end of a shorter result.
            ASSERT_EQ(codes.size(), 2u) << scan_code;
            EXPECT_EQ(codes[0], 0) << scan_code;
            // Digits and q are the game's move and quit keys; the table's Ctrl+Alt+N shows how
            // they are avoided, its scan code 0x31 coming out as 0xb1 and the q-valued 0x71 as
            // 0xf1.
            EXPECT_FALSE((codes[1] >= '1' && codes[1] <= '9') || codes[1] == 'q') << scan_code;
        }
    }
}

// Modifiers and lock keys give nothing, whether reported by their generic or their side-specific
// virtual key and even with their own flag set.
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

// Keys that are part of a character being typed: no key press of their own.
const std::vector<Case> PARTS_OF_A_CHARACTER = {
    {"Alt+keypad 4 with Num Lock", 0x64, 0x4b, 0, LEFT_ALT | NUM_LOCK_ON, {}},
    {"Alt+keypad 9 with Num Lock", 0x69, 0x49, 0, LEFT_ALT | NUM_LOCK_ON, {}},
    {"Alt+keypad 0 without Num Lock, Insert", 0x2d, 0x52, 0, LEFT_ALT, {}},
    {"Alt+keypad 5 without Num Lock", 0x0c, 0x4c, 0, LEFT_ALT, {}},
    {"Alt+keypad 1 without Num Lock, End", 0x23, 0x4f, 0, LEFT_ALT, {}},
    {"the dead key ^ of a French layout", 0xdd, 0x1a, 0, 0, {}},
    {"the dead key ` of a German layout", 0xdd, 0x0d, 0, SHIFT, {}},
    {"the dead key ' of US International", 0xde, 0x28, 0, 0, {}},
    {"a dead key on the digit row", 0x32, 0x03, 0, SHIFT, {}},
};

// Checks each row twice: its codes, and that presses is 1 exactly when codes are expected, so an
// event that yields nothing must report zero presses rather than one press of no codes.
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

TEST(WindowsKeyTranslation, KeysThatTypePartOfACharacterAreNoKeyPresses) {
    expect_table(PARTS_OF_A_CHARACTER);
}

// Alt+4 9 on the keypad types "1": the keypad keys give nothing, and the character comes with
// Alt's release, as one key press. A dead key then a letter give one key press, the letter's
// accented character.
TEST(WindowsKeyTranslation, CharactersTypedInSeveralKeysAreOneKeyPress) {
    // Each case is a sequence of events fed through translate_key one after another, with the
    // codes all of them yield together.
    const struct {
        const char* name;
        std::vector<KeyEvent> events;
        Codes codes;
    } cases[] = {
        {"Alt+4 9 with Num Lock",
         {{true, 1, 0x12, 0x38, 0, LEFT_ALT | NUM_LOCK_ON},
          {true, 1, 0x64, 0x4b, 0, LEFT_ALT | NUM_LOCK_ON},
          {false, 1, 0x64, 0x4b, 0, LEFT_ALT | NUM_LOCK_ON},
          {true, 1, 0x69, 0x49, 0, LEFT_ALT | NUM_LOCK_ON},
          {false, 1, 0x69, 0x49, 0, LEFT_ALT | NUM_LOCK_ON},
          {false, 1, 0x12, 0x38, u'1', NUM_LOCK_ON}},
         {'1'}},
        {"Alt+5 0 without Num Lock",
         {{true, 1, 0x12, 0x38, 0, LEFT_ALT},
          {true, 1, 0x0c, 0x4c, 0, LEFT_ALT},
          {true, 1, 0x2d, 0x52, 0, LEFT_ALT},
          {false, 1, 0x12, 0x38, u'2', 0}},
         {'2'}},
        {"Alt+0 2 3 3, an e acute",
         {{true, 1, 0x12, 0x38, 0, LEFT_ALT},
          {true, 1, 0x60, 0x52, 0, LEFT_ALT | NUM_LOCK_ON},
          {true, 1, 0x62, 0x50, 0, LEFT_ALT | NUM_LOCK_ON},
          {true, 1, 0x63, 0x51, 0, LEFT_ALT | NUM_LOCK_ON},
          {true, 1, 0x63, 0x51, 0, LEFT_ALT | NUM_LOCK_ON},
          {false, 1, 0x12, 0x38, u'\u00e9', NUM_LOCK_ON}},
         {255}},
        {"Alt pressed and released alone",
         {{true, 1, 0x12, 0x38, 0, LEFT_ALT}, {false, 1, 0x12, 0x38, 0, 0}},
         {}},
        {"dead ^ then e",
         {{true, 1, 0xdd, 0x1a, 0, 0},
          {false, 1, 0xdd, 0x1a, 0, 0},
          {true, 1, 0x45, 0x12, u'\u00ea', 0},
          {false, 1, 0x45, 0x12, u'\u00ea', 0}},
         {255}},
        {"dead ^ then Space, the accent alone",
         {{true, 1, 0xdd, 0x1a, 0, 0}, {true, 1, 0x20, 0x39, u'^', 0}},
         {'^'}},
    };
    // Each press's codes are appended once for every press it reports, so a press with presses 0
    // adds nothing even if it carried codes.
    for (const auto& c : cases) {
        Codes codes;
        for (const KeyEvent& event : c.events) {
            const console::windows::KeyPress press = console::windows::translate_key(event);
            for (uint16_t i = 0; i < press.presses; ++i) {
                codes.insert(codes.end(), press.codes.begin(), press.codes.begin() + press.count);
            }
        }
        // The Alt+0 2 3 3 case presses the 3 twice without a release between, yet neither down
        // adds a code; only the Alt release that carries the character does, and an Alt release
        // with character 0 adds none.
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

// Every character key and every key without a character, sent as a release with its fields
// otherwise unchanged, must give a count of 0.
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
    // The expected codes are those of a single press; presses is how many times the caller repeats
    // them.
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
    // A repeat count of 0 still counts as one press, and a held Shift with a count of 5 gives no
    // codes and zero presses.
    for (const auto& c : cases) {
        const console::windows::KeyPress press = console::windows::translate_key(c.event);
        EXPECT_EQ(codes_of(press), c.codes) << c.name;
        EXPECT_EQ(press.presses, c.presses) << c.name;
    }
}

// Ctrl+C must not end the game; Ctrl+Break and the window's closing end it.
TEST(WindowsControlEvents, CtrlCIsAKeyAndBreakOrCloseEndTheProgram) {
    // Each known control-event number maps to ending the program, except Ctrl+C's, which is passed
    // on as a key; numbers not in that set, such as 3 and 7, are passed on.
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
