// SPDX-License-Identifier: MIT
// Signals: the handlers only note what came, and the console acts on it between writes and in
// its wait for a key, all on the one thread. The one exception is a write to a terminal that
// nothing reads, which may never come back: a signal that ends the program ends it from the
// handler then.
//   Ctrl+\ (SIGQUIT), SIGTERM, SIGHUP and every other signal whose default action ends a
//     process, the real-time ones too: the terminal is restored, keys typed ahead are thrown
//     away and the program ends at once, with the status a shell gives for the signal
//     (128 + its number: 131, 143, 129, ...).
//   SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, a crash: the handler itself restores the
//     terminal, then the program dies by the same signal.
//   Ctrl+Z (SIGTSTP), SIGTTIN, SIGTTOU: the terminal gets its start settings back and the
//     program stops; when continued (SIGCONT) it is in single-key mode again and the screen is
//     painted again. A background job that touches the terminal is sent SIGTTIN or SIGTTOU
//     and so stays stopped, as long as it is in the background, until it is ended or brought
//     to the foreground.
//   SIGWINCH: the new width is read and the screen painted again, wrapped for it.
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <ctime>

#include <sys/select.h>
#include <unistd.h>

#include "console/unix/beyond_posix.hpp"
#include "console/unix/terminal_parts.hpp"

namespace console::terminal {

namespace {

constexpr int STATUS_FOR_SIGNAL = 128;
constexpr std::array<int, 5> CRASH_SIGNALS = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Every other signal the system has ends the program, but these: SIGKILL and SIGSTOP, which
// cannot be caught, SIGPIPE, ignored so that a closed pipe is a failed write, those whose
// default action is to be ignored, and those that the C library keeps for itself. Each is
// named where the system defines it (SIGINFO on the BSDs, the rest on Solaris and FreeBSD).
constexpr std::array LEFT_ALONE = {
    SIGKILL,    SIGSTOP, SIGPIPE, SIGCHLD, SIGURG,
#ifdef SIGINFO
    SIGINFO,
#endif
#ifdef SIGWAITING
    SIGWAITING,
#endif
#ifdef SIGLWP
    SIGLWP,
#endif
#ifdef SIGFREEZE
    SIGFREEZE,
#endif
#ifdef SIGTHAW
    SIGTHAW,
#endif
#ifdef SIGCANCEL
    SIGCANCEL,
#endif
#ifdef SIGXRES
    SIGXRES,
#endif
#ifdef SIGJVM1
    SIGJVM1,
#endif
#ifdef SIGJVM2
    SIGJVM2,
#endif
#ifdef SIGTHR
    SIGTHR,
#endif
#ifdef SIGLIBRT
    SIGLIBRT,
#endif
};
// The classic signals lie below 32 everywhere; the real-time ones (POSIX.1-2008) and NSIG
// (not in POSIX.1-2008, but where a system has it, it bounds them all) reach further.
constexpr int CLASSIC_SIGNALS_END = 32;

// Room for the crash handler when the fault was the stack's own overflow. Static: the heap
// may be what failed.
constexpr std::size_t CRASH_STACK_SIZE = 64 * 1024;
alignas(std::max_align_t) std::array<std::byte, CRASH_STACK_SIZE> crash_stack{}; // NOLINT

sigset_t noted_signals; // NOLINT: those whose handler notes them, set up at start

volatile std::sig_atomic_t ending_signal = 0;  // NOLINT: written by handlers
volatile std::sig_atomic_t stop_signal = 0;    // NOLINT
volatile std::sig_atomic_t continue_noted = 0; // NOLINT
volatile std::sig_atomic_t resize_noted = 0;   // NOLINT
// A write to the terminal, or the wait to write, is under way and may never come back.
volatile std::sig_atomic_t output_waiting = 0; // NOLINT

[[noreturn]] void end_by_signal(int signal_number) {
    leave_for_good();
    _exit(STATUS_FOR_SIGNAL + signal_number);
}

extern "C" void note_signal(int signal_number) {
    if (signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU) {
        stop_signal = signal_number;
    } else if (signal_number == SIGCONT) {
        continue_noted = 1;
    } else if (signal_number == SIGWINCH) {
        resize_noted = 1;
    } else {
        ending_signal = signal_number;
        // Only async-signal-safe calls: leave_for_good() and _exit are.
        if (output_waiting != 0) {
            end_by_signal(signal_number);
        }
    }
}

// Only async-signal-safe calls: the program may be in any state.
extern "C" void restore_and_die(int signal_number) {
    leave_for_good();
    signal(signal_number, SIG_DFL);
    sigset_t this_one{};
    sigemptyset(&this_one);
    sigaddset(&this_one, signal_number);
    sigprocmask(SIG_UNBLOCK, &this_one, nullptr);
    raise(signal_number);
}

bool anything_noted() {
    return ending_signal != 0 || stop_signal != 0 || continue_noted != 0 || resize_noted != 0;
}

// False when the system has no such signal, or keeps it for itself.
bool set_handler(int signal_number, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocked read or write comes back to look at the note.
    action.sa_flags = flags;
    return sigaction(signal_number, &action, nullptr) == 0;
}

template <std::size_t N>
bool listed(const std::array<int, N>& list, int signal_number) {
    return std::find(list.begin(), list.end(), signal_number) != list.end();
}

int last_signal() {
    int last = CLASSIC_SIGNALS_END - 1;
#ifdef SIGRTMAX
    last = std::max(last, static_cast<int>(SIGRTMAX));
#endif
#ifdef NSIG
    last = std::max(last, NSIG - 1);
#endif
    return last;
}

bool noted(int signal_number) {
    return !listed(CRASH_SIGNALS, signal_number) && !listed(LEFT_ALONE, signal_number);
}

// The crash handler runs on a stack of its own (sigaltstack is XSI).
void give_crash_handler_a_stack() {
    stack_t stack{};
    stack.ss_sp = crash_stack.data();
    stack.ss_size = crash_stack.size();
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
}

void suspend() {
    const int signal_number = stop_signal;
    stop_signal = 0;
    take_in_typed_bytes();
    leave_single_key_mode();
    set_handler(signal_number, SIG_DFL);
    raise(signal_number); // stops here until continued
    set_handler(signal_number, note_signal);
    continue_noted = 1;
}

void resume() {
    continue_noted = 0;
    resize_noted = 0; // the size is read here anyway
    set_window_size(read_window_size());
    if (!enter_single_key_mode()) {
        continue_noted = 1; // again, once the signal that came is acted on
        return;
    }
    repaint();
}

void resize() {
    resize_noted = 0;
    set_window_size(read_window_size());
    repaint();
}

int milliseconds_until(const timespec& deadline) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left =
        (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1'000'000LL;
    return left < 0 ? 0 : static_cast<int>(left);
}

timespec deadline_after(int milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
    if (deadline.tv_nsec >= 1'000'000'000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1'000'000'000L;
    }
    return deadline;
}

} // namespace

void install_signal_handlers() {
    signal(SIGPIPE, SIG_IGN); // a closed pipe is a failed write, reported as such
    sigemptyset(&noted_signals);
    const int last = last_signal();
    for (int signal_number = 1; signal_number <= last; ++signal_number) {
        if (noted(signal_number) && set_handler(signal_number, note_signal)) {
            sigaddset(&noted_signals, signal_number);
        }
    }
    give_crash_handler_a_stack();
    sigset_t handled = noted_signals;
    for (const int signal_number : CRASH_SIGNALS) {
        set_handler(signal_number, restore_and_die, SA_ONSTACK);
        sigaddset(&handled, signal_number);
    }
    // A parent may have left some of them blocked; they would then never come.
    sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

void remove_signal_handlers() {
    const int last = last_signal();
    for (int signal_number = 1; signal_number <= last; ++signal_number) {
        if (sigismember(&noted_signals, signal_number) == 1) {
            set_handler(signal_number, SIG_DFL);
        }
    }
    for (const int signal_number : CRASH_SIGNALS) {
        set_handler(signal_number, SIG_DFL);
    }
}

void exit_if_ending() {
    const int signal_number = ending_signal;
    if (signal_number != 0) {
        end_by_signal(signal_number);
    }
}

void exit_or_stop_if_noted() {
    exit_if_ending();
    while (stop_signal != 0) {
        suspend();
        exit_if_ending();
        // Single-key mode again before the write goes on; the repaint waits until it is done.
        enter_single_key_mode();
    }
}

void set_output_waiting(bool waiting) {
    output_waiting = waiting ? 1 : 0;
}

void end_as_hang_up() {
    end_by_signal(SIGHUP);
}

void act_on_signals() {
    while (anything_noted()) {
        exit_if_ending();
        if (stop_signal != 0) {
            suspend();
        } else if (continue_noted != 0) {
            resume();
        } else if (resize_noted != 0) {
            resize();
        }
    }
}

void start_single_key_mode() {
    while (!enter_single_key_mode()) {
        act_on_signals();
    }
}

bool wait_for_input(int timeout_ms) {
    const timespec deadline = deadline_after(timeout_ms < 0 ? 0 : timeout_ms);
    const sigset_t noted = noted_signals;
    for (;;) {
        act_on_signals();
        if (input_taken_in()) {
            return true; // by a suspend, which left nothing to read
        }
        // Noted signals are held back until pselect lets them in, so none can slip in between
        // the look at the notes and the wait.
        sigset_t open{};
        sigprocmask(SIG_BLOCK, &noted, &open);
        if (anything_noted()) {
            sigprocmask(SIG_SETMASK, &open, nullptr);
            continue;
        }
        const int left = timeout_ms < 0 ? -1 : milliseconds_until(deadline);
        const timespec wait{left / 1000, static_cast<long>(left % 1000) * 1'000'000L};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(STDIN_FILENO, &readable);
        const int ready = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr,
                                  left < 0 ? nullptr : &wait, &open);
        const int error_number = errno;
        sigprocmask(SIG_SETMASK, &open, nullptr);
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (error_number != EINTR) {
            fatal_system_error("cannot wait for input", error_number);
        }
    }
}

} // namespace console::terminal
