// SPDX-License-Identifier: MIT
// The nothrow operator new, which alone supplies the machine's search records, without the
// exception that the library's own version throws and catches inside: on a heap too small for
// one more record there is no memory for that exception either, and the program would abort
// instead of ending with its report. Records are never given back, so no delete is paired.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
