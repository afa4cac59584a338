// SPDX-License-Identifier: MIT
// How the pieces of the browser console reach one another.
#pragma once

namespace console::browser {

// browser_output.cpp: takes the terminal's size; called at start and after each resize.
void fit_to_terminal();
// Fits to the terminal's new size and paints again what the game wrote since it last cleared,
// wrapped for the new width, as a Unix terminal does on a resize.
void refit_and_repaint();

} // namespace console::browser
