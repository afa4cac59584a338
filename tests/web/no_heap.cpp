// SPDX-License-Identifier: MIT
// The heap of a program that has none to give: built into the game for the browser tests, so
// that the machine's first search record cannot be had and the program ends with its fatal
// error, as it would in a page whose memory has run out.
#include <cstddef>
#include <new>

void* operator new(std::size_t /*size*/, const std::nothrow_t& /*tag*/) noexcept {
    return nullptr;
}
