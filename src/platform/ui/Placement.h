// Where a window appears: centred over the window it belongs to, or on the screen.
#pragma once

class QWidget;

namespace ui {

// Centres the window's outer frame over the owner's outer frame when the owner is shown, else on the
// screen, always wholly on the screen the owner is on, and keeps it there while it shows: a window
// manager placing it elsewhere before it first stood there, its own sizing and its owner moving bring
// it back over the owner. Once it stood there, a move by anyone else (the operator dragging it or
// moving it by the window manager's keys, a program moving it for him) leaves it where it was put
// until it shows again. Both frames are read as the display has them once the window manager has
// framed the windows, not as the program last heard of them. Call it when the window is shown or
// before; calling it again changes the owner.
void centreOver(QWidget* window, const QWidget* owner = nullptr);

// The width a window of its own needs for a window manager's title bar to show its caption whole:
// the caption in a bold title font somewhat larger than the window's own, beside the window's icon
// and its buttons. A narrower window gets its caption cut in the middle.
int captionWidth(const QWidget* window);

} // namespace ui
