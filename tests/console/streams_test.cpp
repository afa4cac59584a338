// SPDX-License-Identifier: MIT
// The real program with its standard streams on pipes, files, full devices and a directory, as
// a script starts it: whatever they do, it ends at once with status 1 and, where standard error
// can take one, a report that says what went wrong.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty_emulator.hpp"

namespace {

using Clock = std::chrono::steady_clock;
// "At once": a program that spins or waits is still running long after this.
constexpr std::chrono::milliseconds AT_ONCE{3000};

struct Ended {
    bool in_time = false;
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string error_output;
};

// Starts the program with the given descriptors as its standard streams (error_read, when not
// -1, is the read end of a pipe on its standard error, whose write end `error` this closes
// once the program has it) and waits for its end.
Ended run(int input, int output, int error, int error_read) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, error, 2);
    // As a shell starts it: SIGPIPE at its default action, whatever the test does with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // In a cross build the emulator runs the program, its name after the emulator's words.
    std::vector<std::string> words = pty_emulator::COMMAND;
    words.emplace_back(GRIDTAKE_BINARY);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error_read >= 0) {
        close(error); // the program's end of it now, so that reading it ends with the program
    }
    Ended ended;
    if (failed != 0) {
        ADD_FAILURE() << "cannot start the program: " << std::strerror(failed);
        return ended;
    }
    const Clock::time_point deadline = Clock::now() + AT_ONCE;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (error_read >= 0) {
            std::array<char, 512> chunk{};
            pollfd pfd{error_read, POLLIN, 0};
            if (poll(&pfd, 1, 10) > 0) {
                const ssize_t got = read(error_read, chunk.data(), chunk.size());
                ended.error_output.append(chunk.data(),
                                          got > 0 ? static_cast<std::size_t>(got) : 0);
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return ended;
        }
    }
    ended.in_time = true;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (error_read >= 0) {
        std::array<char, 512> chunk{};
        ssize_t got = 0;
        while ((got = read(error_read, chunk.data(), chunk.size())) > 0) {
            ended.error_output.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }
    return ended;
}

std::array<int, 2> make_pipe() {
    std::array<int, 2> ends{-1, -1};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
    }
    return ends;
}

int open_or_fail(const char* path, int flags) {
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        ADD_FAILURE() << path << ": " << std::strerror(errno);
    }
    return fd;
}

// Keys from a pipe that has ended, the last key cut off; the output thrown away.
Ended run_with_input(const std::string& bytes) {
    const std::array<int, 2> input = make_pipe();
    const std::array<int, 2> error = make_pipe();
    const int null = open_or_fail("/dev/null", O_WRONLY);
    EXPECT_EQ(write(input[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(input[1]);
    const Ended ended = run(input[0], null, error[1], error[0]);
    for (const int fd : {input[0], error[0], null}) {
        close(fd);
    }
    return ended;
}

// What came of a key before the end of the input is that key; then the end ends the program.
TEST(Streams, InputEndingInsideAKeyEndsTheProgramAtOnce) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a lone Escape", "\x1b"},
        {"Escape after a key", "0\x1b"},
        {"a cut-off cursor key", "\x1b[1;5"},
        {"a cut-off control string", "\x1b]0;title"},
        {"ESC [ M alone", "\x1b[M"},
        {"a cut-off mouse report", "\x1b[M!"},
        {"a cut-off character", "\xe2\x82"},
    };
    for (const auto& c : cases) {
        const Ended ended = run_with_input(c.bytes);
        EXPECT_TRUE(ended.in_time)
            << c.name << ": still running after " << AT_ONCE.count() << " ms";
        EXPECT_EQ(ended.status, 1) << c.name;
        EXPECT_EQ(ended.error_output, "gridtake: end of input\n") << c.name;
    }
}

// With nowhere to write, not even the report, the program still ends at once with status 1.
TEST(Streams, OutputAndErrorBothUnwritableEndTheProgramAtOnce) {
    const std::array<int, 2> input = make_pipe(); // open: no end of input to end it
    {
        const int full = open_or_fail("/dev/full", O_WRONLY);
        const Ended ended = run(input[0], full, full, -1);
        EXPECT_TRUE(ended.in_time) << "both on /dev/full: still running";
        EXPECT_EQ(ended.status, 1) << "both on /dev/full";
        close(full);
    }
    {
        std::array<int, 2> output = make_pipe();
        close(output[0]); // nobody reads either
        const Ended ended = run(input[0], output[1], output[1], -1);
        EXPECT_TRUE(ended.in_time) << "both into a closed pipe: still running";
        EXPECT_EQ(ended.status, 1) << "both into a closed pipe";
        close(output[1]);
    }
    close(input[0]);
    close(input[1]);
}

// A directory cannot be read: that is an error of its own, named in the report, and no end of
// input.
TEST(Streams, InputFromADirectoryIsReportedAsTheErrorItIs) {
    const int directory = open_or_fail("/", O_RDONLY | O_DIRECTORY);
    const std::array<int, 2> error = make_pipe();
    const int null = open_or_fail("/dev/null", O_WRONLY);
    const Ended ended = run(directory, null, error[1], error[0]);
    EXPECT_TRUE(ended.in_time);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.error_output,
              std::string("gridtake: cannot read standard input: ") + std::strerror(EISDIR) + "\n");
    for (const int fd : {directory, error[0], null}) {
        close(fd);
    }
}

} // namespace
