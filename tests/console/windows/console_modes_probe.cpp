// SPDX-License-Identifier: MIT
// Starts gridtake.exe, the program beside it, in the console it runs in, and watches that
// console's modes from outside: while the game runs, single-key input and no wrap of the
// console's own; once it has ended, the modes and output code page as they were before.
// Exits with 0 when all held, or 1 with what did not on standard error.
//
// With the argument "report", it starts the game with standard input a directory, which
// cannot be read, and standard output and error on the console, and checks that the game's
// report of the failed read shows in the console as the system words it. With the argument
// "wide", it makes the console's buffer 200 columns wide first, the window
// staying as it is, and checks once the game has ended that nothing was written right of the
// window. With the argument "keys", it types keys into the console that no terminal can
// send (see KEYS). With the argument "crash", it makes the game crash once it is set up, by
// starting a thread in it at an address that holds no code: the game must die of the access
// violation with the modes and code page put back all the same.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD WAIT_MS = 60000;
constexpr DWORD LOOK_AGAIN_MS = 10;
constexpr DWORD SINGLE_KEY_OFF = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

struct Modes {
    DWORD input = 0;
    DWORD output = 0;
    UINT code_page = 0;
};

Modes read_modes() {
    Modes modes;
    GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &modes.input);
    GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &modes.output);
    modes.code_page = GetConsoleOutputCP();
    return modes;
}

std::string program_beside_this_one() {
    std::string path(MAX_PATH, '\0');
    path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of("\\/") + 1) + "gridtake.exe";
}

int failed(const char* what, DWORD value) {
    std::fprintf(stderr, "%s: %#lx\n", what, static_cast<unsigned long>(value));
    return 1;
}

struct Key {
    bool down;
    WORD virtual_key;
    WORD scan_code;
    WCHAR character;
    DWORD control_keys;
};

// Keys that a terminal cannot send, as a Windows keyboard gives them: Ctrl+, (no character,
// the scan code of "3"), "0" typed as Alt and 4 8 on the keypad, and a dead ^ then e. The game
// must refuse them as two, one and one key press: four refusals, and no move.
constexpr Key KEYS[] = {
    {true, VK_CONTROL, 0x1d, 0, LEFT_CTRL_PRESSED},
    {true, VK_OEM_COMMA, 0x33, 0, LEFT_CTRL_PRESSED},
    {false, VK_OEM_COMMA, 0x33, 0, LEFT_CTRL_PRESSED},
    {false, VK_CONTROL, 0x1d, 0, 0},
    {true, VK_MENU, 0x38, 0, LEFT_ALT_PRESSED | NUMLOCK_ON},
    {true, VK_NUMPAD4, 0x4b, 0, LEFT_ALT_PRESSED | NUMLOCK_ON},
    {false, VK_NUMPAD4, 0x4b, 0, LEFT_ALT_PRESSED | NUMLOCK_ON},
    {true, VK_NUMPAD8, 0x48, 0, LEFT_ALT_PRESSED | NUMLOCK_ON},
    {false, VK_NUMPAD8, 0x48, 0, LEFT_ALT_PRESSED | NUMLOCK_ON},
    {false, VK_MENU, 0x38, L'0', NUMLOCK_ON},
    {true, VK_OEM_6, 0x1a, 0, 0},
    {false, VK_OEM_6, 0x1a, 0, 0},
    {true, 0x45, 0x12, L'\u00ea', 0},
    {false, 0x45, 0x12, L'\u00ea', 0},
};

// The first row of the buffer with a character right of the window, or -1.
int row_past_the_window() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    const SHORT right = static_cast<SHORT>(info.srWindow.Right + 1);
    std::string row(static_cast<std::size_t>(info.dwSize.X - right), ' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterA(output, row.data(), static_cast<DWORD>(row.size()),
                                    COORD{right, y}, &read);
        if (row.find_first_not_of(std::string(" \0", 2)) != std::string::npos) {
            return y;
        }
    }
    return -1;
}

// Standard input for the game that fails every read: a directory. The error the game will
// meet is the one a read here meets.
HANDLE unreadable_input(DWORD& read_error) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE directory = CreateFileA("C:\\windows", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherited, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::array<char, 16> bytes{};
    DWORD got = 0;
    read_error = ReadFile(directory, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)
                     ? 0
                     : GetLastError();
    return directory;
}

// Whether a row of the console holds `text`, as the console shows it.
bool console_shows(const std::wstring& text) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                    &read);
        if (row.find(text) != std::wstring::npos) {
            return true;
        }
    }
    return false;
}

// The report of a failed read of standard input, as the game must show it: the system's own
// words for the error, in the system's language.
std::wstring expected_report(DWORD error) {
    std::array<wchar_t, 256> text{};
    DWORD size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    while (size > 0 && text[size - 1] <= L' ') {
        --size;
    }
    return L"gridtake: cannot read standard input: " + std::wstring(text.data(), size) +
           L" (error " + std::to_wstring(error) + L")";
}

bool type_keys() {
    for (const Key& key : KEYS) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = key.down ? TRUE : FALSE;
        record.Event.KeyEvent.wRepeatCount = 1;
        record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
        record.Event.KeyEvent.wVirtualScanCode = key.scan_code;
        record.Event.KeyEvent.uChar.UnicodeChar = key.character;
        record.Event.KeyEvent.dwControlKeyState = key.control_keys;
        DWORD written = 0;
        if (!WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &record, 1, &written) ||
            written != 1) {
            return false;
        }
    }
    return true;
}

// A thread in `process` that jumps to an address no code is at.
bool crash(HANDLE process) {
    constexpr uintptr_t NO_CODE = 0x10;
    const auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(NO_CODE);
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, start, nullptr, 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    CloseHandle(thread);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool crashing = argc > 1 && std::string(argv[1]) == "crash";
    const bool typing = argc > 1 && std::string(argv[1]) == "keys";
    const bool wide = argc > 1 && std::string(argv[1]) == "wide";
    const bool reporting = argc > 1 && std::string(argv[1]) == "report";
    // A buffer wider than the window, as a common console setting has it.
    if (wide) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
        const COORD wide{200, info.dwSize.Y};
        if (!SetConsoleScreenBufferSize(GetStdHandle(STD_OUTPUT_HANDLE), wide)) {
            return failed("cannot widen the buffer", GetLastError());
        }
    }
    const Modes before = read_modes();
    std::string program = program_beside_this_one();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    DWORD read_error = 0;
    if (reporting) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = unreadable_input(read_error);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_OUTPUT_HANDLE);
        if (read_error == 0) {
            return failed("a directory could be read", 0);
        }
    }
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        return failed("cannot start gridtake.exe", GetLastError());
    }
    // The game is set up once it has changed both modes.
    Modes running = read_modes();
    // (With its input no console, only the output mode changes, and the game soon ends.)
    for (DWORD waited = 0;
         !reporting && (running.input == before.input || running.output == before.output) &&
         waited < WAIT_MS;
         waited += LOOK_AGAIN_MS) {
        Sleep(LOOK_AGAIN_MS);
        running = read_modes();
    }
    if (typing && !type_keys()) {
        TerminateProcess(child.hProcess, 1);
        return failed("cannot type keys into the console", GetLastError());
    }
    if (crashing && !crash(child.hProcess)) {
        TerminateProcess(child.hProcess, 1);
        return failed("cannot start a thread in gridtake.exe", GetLastError());
    }
    if (WaitForSingleObject(child.hProcess, WAIT_MS) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        return failed("gridtake.exe did not end", 0);
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    const Modes after = read_modes();
    const DWORD expected = crashing ? EXCEPTION_ACCESS_VIOLATION : (reporting ? 1 : 0);
    if (status != expected) {
        return failed("gridtake.exe ended with", status);
    }
    if (reporting) {
        if (!console_shows(expected_report(read_error))) {
            std::fwprintf(stderr, L"not in the console: %ls\n",
                          expected_report(read_error).c_str());
            return 1;
        }
        return 0;
    }
    if (wide && row_past_the_window() >= 0) {
        return failed("a row runs past the window's right edge: row",
                      static_cast<DWORD>(row_past_the_window()));
    }
    if ((running.input & SINGLE_KEY_OFF) != 0) {
        return failed("input mode while running", running.input);
    }
    if ((running.output & ENABLE_WRAP_AT_EOL_OUTPUT) != 0) {
        return failed("output mode while running", running.output);
    }
    if (after.input != before.input || after.output != before.output ||
        after.code_page != before.code_page) {
        std::fprintf(stderr, "before: input %#lx output %#lx code page %u; after: %#lx %#lx %u\n",
                     before.input, before.output, before.code_page, after.input, after.output,
                     after.code_page);
        return 1;
    }
    return 0;
}
