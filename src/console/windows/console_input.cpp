// SPDX-License-Identifier: MIT
// Input from the console's key events, or, when standard input is a file or a pipe, from its
// bytes through the key decoder shared with the Unix terminal: one key press for each call of
// read_key.
#include <array>

#include "console/byte_keys.hpp"
#include "console/console.hpp"
#include "console/key_decoder.hpp"
#include "console/windows/console_parts.hpp"
#include "console/windows/key_translation.hpp"

namespace console::windows {

namespace {

constexpr DWORD PIPE_POLL_MS = 1;
constexpr std::size_t INPUT_CAPACITY = 256;
constexpr WORD VIRTUAL_KEY_C = 0x43;
constexpr WORD SCAN_CODE_C = 0x2e;
constexpr WCHAR CTRL_C_CHARACTER = 3;

struct Input {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool is_pipe = false;
    // From the console: the key event being handed out, press by press.
    KeyPress press;
    uint16_t presses_left = 0;
    uint8_t next_code = 0;
    // From a file or a pipe.
    std::array<uint8_t, INPUT_CAPACITY> storage{};
    byte_keys::ByteInput stream{.bytes = storage};
    DWORD end_error = 0; // 0 for the end of a pipe or file
};

Input in; // NOLINT: the one console of the process

void take_console_event() {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(in.handle, &record, 1, &got)) {
        fatal_system_error("cannot read the console", GetLastError());
    }
    if (got == 0) {
        return;
    }
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        follow_window_size();
    }
    if (record.EventType != KEY_EVENT) {
        return; // mouse, focus and menu events are no key presses
    }
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    in.press = translate_key(
        KeyEvent{key.bKeyDown != FALSE, key.wRepeatCount, key.wVirtualKeyCode, key.wVirtualScanCode,
                 static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState});
    in.presses_left = in.press.count > 0 ? in.press.presses : 0;
    in.next_code = 0;
}

uint8_t read_console_key() {
    while (in.presses_left == 0) {
        take_console_event();
    }
    const uint8_t code = in.press.codes[in.next_code++];
    if (in.next_code == in.press.count) {
        in.next_code = 0;
        --in.presses_left;
    }
    return code;
}

// Reads what standard input has, once every byte read before is decoded; waits until it has
// some.
void read_more() {
    in.stream.next = 0;
    in.stream.size = 0;
    DWORD got = 0;
    if (!ReadFile(in.handle, in.storage.data(), static_cast<DWORD>(in.storage.size()), &got,
                  nullptr)) {
        const DWORD error = GetLastError();
        in.stream.ended = true;
        in.end_error = error == ERROR_BROKEN_PIPE ? 0 : error;
    } else if (got == 0) {
        in.stream.ended = true;
    }
    in.stream.size = got;
}

// Whether bytes come within `wait_ms`. Only a pipe can be watched; a file has its bytes or its
// end at once, and anything else is read, waiting if need be. So is a pipe that cannot be
// peeked (wine's, from a Unix pipe): its lone Escape then waits for the next byte.
bool bytes_arrive_within(ULONGLONG wait_ms) {
    if (!in.is_pipe) {
        return true;
    }
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(in.handle, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
            return true; // the read will find the bytes, or the end
        }
        if (GetTickCount64() - start >= wait_ms) {
            return false;
        }
        Sleep(PIPE_POLL_MS);
    }
}

} // namespace

void start_input() {
    in.handle = GetStdHandle(STD_INPUT_HANDLE);
    in.is_pipe = !input_is_console() && GetFileType(in.handle) == FILE_TYPE_PIPE;
}

void put_ctrl_c_key() {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = VIRTUAL_KEY_C;
    record.Event.KeyEvent.wVirtualScanCode = SCAN_CODE_C;
    record.Event.KeyEvent.uChar.UnicodeChar = CTRL_C_CHARACTER;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    // From the control handler's thread, perhaps before start_input: the handle is looked up
    // here. A lost Ctrl+C is no failure.
    WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &record, 1, &written);
}

} // namespace console::windows

namespace console::byte_keys {

bool read_more_within(int32_t wait_ms) {
    if (wait_ms != WAIT_FOREVER && !windows::bytes_arrive_within(static_cast<ULONGLONG>(wait_ms))) {
        return false;
    }
    windows::read_more();
    return true;
}

void report_end_of_input() {
    if (windows::in.end_error == 0) {
        fatal_error("end of input");
    }
    windows::fatal_system_error("cannot read standard input", windows::in.end_error);
}

} // namespace console::byte_keys

namespace console {

uint8_t read_key() {
    return windows::input_is_console() ? windows::read_console_key()
                                       : byte_keys::next_code(windows::in.stream);
}

} // namespace console
