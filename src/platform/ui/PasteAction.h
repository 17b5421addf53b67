// The paste among the actions of a box's standard context menu, found by what it does: its caption is
// translated, and carries the key only where the desktop shows keys in context menus.
#pragma once

class QAction;
class QLineEdit;
class QMenu;

namespace ui {

// The paste of the menu the box made (createStandardContextMenu); nullptr when it has none (a
// read-only box).
QAction* pasteActionOf(const QMenu* menu, QLineEdit* box);

} // namespace ui
