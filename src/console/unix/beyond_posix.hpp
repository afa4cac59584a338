// SPDX-License-Identifier: MIT
// The terminal's only interfaces beyond POSIX.1-2008 and its XSI option: the window's size,
// read with ioctl(TIOCGWINSZ) into a struct winsize, and SIGWINCH, the signal that it changed.
// Every Unix the program is for has both, but a system may hide them from a build that asks
// for the standards alone; the strict POSIX check build then stops here, with their names,
// rather than at some use of them below.
#pragma once

#include <csignal>

#include <sys/ioctl.h>

#if !defined(SIGWINCH) || !defined(TIOCGWINSZ)
#error "the terminal needs SIGWINCH and TIOCGWINSZ, which this system's headers do not show"
#endif
