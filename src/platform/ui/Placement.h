// Where a window appears: centred over the window it belongs to, or on the screen.
#pragma once

class QWidget;

namespace ui {

// Centres the window's outer frame over the owner's when the owner is shown, else on the screen.
// Call it once the window is shown: only then is its frame size known for sure.
void centreOver(QWidget* window, const QWidget* owner = nullptr);

// The width a window of its own needs for a window manager's title bar to show its caption whole:
// the caption in a bold title font somewhat larger than the window's own, beside the window's icon
// and its buttons. A narrower window gets its caption cut in the middle.
int captionWidth(const QWidget* window);

} // namespace ui
