// SPDX-License-Identifier: MIT
// The real program's repaint after a resize to a window shorter than its screen: it writes
// only the rows that the new window still shows, the last ones, and no more.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pty_play.hpp"

namespace {

constexpr std::string_view HOME_AND_CLEAR = "\x1b[H\x1b[2J";
constexpr int SHORT_HEIGHT = 10;

std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// What the program wrote after its last clear of the screen.
std::string since_last_clear(const pty_session::Session& session) {
    const std::size_t at = session.output.rfind(HOME_AND_CLEAR);
    return at == std::string::npos ? std::string()
                                   : session.output.substr(at + HOME_AND_CLEAR.size());
}

class RepaintInAShorterWindow : public ::testing::Test {
  protected:
    void TearDown() override { pty_session::finish(session); }
    pty_session::Session session;
};

TEST_F(RepaintInAShorterWindow, WritesOnlyTheRowsThatTheWindowShows) {
    const std::optional<pty_board::Board> started =
        pty_play::start_game(session, pty_play::options(80, 25));
    ASSERT_TRUE(started);
    ASSERT_TRUE(pty_play::settle(session, *started)); // the program now waits, its screen drawn
    const std::vector<std::string> full = pty_screen::rows(session.screen);
    const int cursor_row = session.screen.row; // 0-based: the empty row after the last line
    ASSERT_GE(cursor_row, SHORT_HEIGHT) << pty_screen::dump(session.screen);
    const std::size_t clears = count_of(session.output, HOME_AND_CLEAR);

    pty_session::resize(session, 80, SHORT_HEIGHT);
    const std::string last_line = std::string(pty_board::REFUSED_KEY) + "\r\n";
    ASSERT_TRUE(pty_session::wait_until(session,
                                        [&](const pty_session::Session& s) {
                                            return count_of(s.output, HOME_AND_CLEAR) > clears &&
                                                   since_last_clear(s).ends_with(last_line);
                                        }))
        << "no repaint in the shorter window\n"
        << pty_screen::dump(session.screen);

    // Ten rows: nine line ends, and the cursor on the last row. Writing the whole screen
    // would show the same, after scrolling the rows above out of the window.
    const std::string repaint = since_last_clear(session);
    EXPECT_LE(std::count(repaint.begin(), repaint.end(), '\n'), SHORT_HEIGHT - 1) << repaint;
    const std::vector<std::string> shown = pty_screen::rows(session.screen);
    const std::vector<std::string> wanted(full.begin() + (cursor_row - SHORT_HEIGHT + 1),
                                          full.begin() + cursor_row + 1);
    EXPECT_EQ(shown, wanted) << pty_screen::dump(session.screen);
}

} // namespace
