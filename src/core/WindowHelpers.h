// The helpers that give every window the same keyboard behaviour and feedback: Enter and arrows
// moving between fields, whole-text selection on entry, Hangul input for name fields, the timed
// message strip, key help in the status bar, pop-ups placed under their field, and windows brought
// forward, closed with their frame, unloaded in bulk, or (outside programs) closed by their title.
#pragma once

#include <QSize>
#include <QString>

class QIcon;
class QKeyEvent;
class QWidget;

// 0 moves on as Tab would, 1 back as Shift+Tab would; any other value does nothing. The key is
// queued to the focus widget, so the focus moves after the calling key handler has returned.
void MoveFocus(int direction);

// Enter and Down move on, Up moves back, as MoveFocus does; every other key does nothing. Takes a
// Qt key code (QKeyEvent::key()).
void KeyToTab(int keyCode);

// The Insert key that begins a new record in a register: Insert alone. With Shift it pastes and with
// Ctrl it copies, in the box that has the focus, as on every desktop.
bool IsNewRecordKey(const QKeyEvent* key);

// Selects the whole text of the focus widget when it is a line edit; an empty masked field only
// gets its cursor at the start. Anything else is left alone.
void SelectAllText();

// Moves the focus to the field as Tab would, its whole text selected as SelectAllText selects it:
// a field entered by Enter is typed over like one entered by Tab.
void FocusField(QWidget* field);

// Asks for Hangul (on) or Latin (off) input in the focus widget. There is no portable way to switch
// an input method here, so the request goes out as input-method hints, and the widget keeps the
// mode asked for in its property "hangulMode".
void SetHangulMode(bool on);

// Shows the message strip for lTime milliseconds (kept within the strip's bounds) and waits until
// it has closed itself; meanwhile the main window takes no input. However the strip ends, the main
// window is enabled again on the way out.
void ShowTimedMessage(const QString& strMsg, int lTime);

// Key help in the main window's status bar; nothing when there is no main window.
void SetStatus(const QString& text);

// Moves the pop-up (size unchanged) so that its top left corner lies on the field's left edge, one
// field height below the field's top, in screen positions; no adjustment at the screen's edges.
void PlaceUnder(QWidget* popup, const QWidget* field);

// Shows the window (restored when minimised), brings it forward and gives it the focus.
void ShowFormFront(QWidget* form);

// Shows a window as a child of the main window's client area (wrapped in a sub-window the first
// time, at the client area's top left corner unless the window places itself when shown), restores
// it when minimised, brings it to the front and gives it the focus. Without a main window (a window
// tried on its own) it is shown as a window of its own. A window of fixed size (SetFormSize,
// KeepFixedSize, or a fixed size of its own) gets a frame of that size without minimise and maximise
// buttons.
void ShowChild(QWidget* window);

// The program's own icon, which every window of the program carries in its title bar.
QIcon ProgramIcon();

// The window's outer size as it was drawn, in twips (15 a pixel). As a child of the main window its
// frame is fixed at that size and the window fills the frame's inside; contents that need more room
// than that get it (the frame grows) rather than being cut. Shown on its own, the window takes that
// size. A window that may be minimised (but not maximised) says so with minimisable.
void SetFormSize(QWidget* window, int widthTwips, int heightTwips, bool minimisable = false);

// The outer size SetFormSize gave the window, in pixels; invalid when it gave none.
QSize FormSize(const QWidget* window);

// A window whose size the operator cannot change: it keeps the size its contents ask for, also when
// they change (a window laid out by a layout), or the size it has now. As a child of the main window
// it may be minimised (never maximised) when minimisable says so.
void KeepFixedSize(QWidget* window, bool minimisable = false);

// Closes the window; a child of the main window closes through its sub-window, so the frame goes
// with it.
void CloseChildWindow(QWidget* window);

// Unloads every loaded window except the one of that name (compared without regard to case).
void UnloadFormsExcept(const QString& formName);

// Asks the outside program this process started under exactly that window title to close, without
// waiting; nothing happens when no such program runs.
void CloseWindowByTitle(const QString& title);
