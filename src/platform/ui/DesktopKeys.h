// The keyboard habits of the desktop the program's operators come from, which Qt does not have by
// default: Enter on a focused button presses it; an Alt letter (with Shift too) runs or marks the
// command it names in the window in front, a child window's own winning over the main window's menu;
// any other key pressed with Alt (with Shift or Ctrl too) types nothing into any box or cell of any
// window, AltGr alone typing a layout's third level; and a one-line box or cell keeps to one line,
// whatever brings the text.
#pragma once

#include <QtCore/qnamespace.h>

class QApplication;

namespace ui {

// Installs the habits for the whole program, once (a second call does nothing).
void installDesktopKeys(QApplication& app);

// Return on the main block and Enter on the number pad are one key to the operator.
inline bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace ui
