// SPDX-License-Identifier: MIT
// What the browser console asks of the page around it: a terminal drawn in the page that takes
// bytes and gives the bytes of the keys typed into it. The page's script provides each of these.
#pragma once

#include <cstddef>
#include <cstdint>

// What a wait for the page ended with.
enum class PageEvent : int32_t { timed_out = 0, input = 1, resized = 2 };

extern "C" {

// Hands `size` bytes to the terminal; they show before the page is next drawn.
void gridtake_page_write(const char* data, std::size_t size);
// The terminal's size in character cells, as it stands.
int32_t gridtake_page_columns();
int32_t gridtake_page_rows();
// Gives up the thread to the page until a key is typed, the terminal is resized or
// `timeout_ms` passes (-1: no time limit), and returns a PageEvent. Typed bytes not yet
// taken, or a resize not yet answered, end it at once.
int32_t gridtake_page_wait(int32_t timeout_ms);
// Moves up to `capacity` typed bytes, oldest first, into `bytes`; returns how many.
std::size_t gridtake_page_take(uint8_t* bytes, std::size_t capacity);
// The program has ended with `status`, for the page to show with the one-line `report` (empty
// when there is none). The page stops the program: nothing is read or written after this.
void gridtake_page_end(int32_t status, const char* report, std::size_t size);
}
