// Where a window appears: centred over the window it belongs to, or on the screen.
#pragma once

class QWidget;

namespace ui {

// Centres the window's outer frame over the owner's when the owner is shown, else on the screen.
// Call it once the window is shown: only then is its frame size known for sure.
void centreOver(QWidget* window, const QWidget* owner = nullptr);

} // namespace ui
