// The keyboard habits of the desktop the program's operators come from, which Qt does not have by
// default: Enter on a focused button presses it, and a child window's own Alt+letter mnemonics win
// over the main window's menu while that child is active.
#pragma once

class QApplication;

namespace ui {

// Installs the habits for the whole program, once (a second call does nothing).
void installDesktopKeys(QApplication& app);

} // namespace ui
