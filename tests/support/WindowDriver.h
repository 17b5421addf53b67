// Driving a shown window as the operator does: the widget with the focus, keys and Hangul text sent
// to it, and a window brought up active before the test types into it.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <QList>

class QDialog;
class QLineEdit;
class QWidget;

namespace drive {

QWidget* focused();
// The focus widget's object name; "" when nothing has the focus.
QString focusName();

// A key to the focus widget, then the moves it queued settle, as after a key the operator types.
void press(Qt::Key key);

// Character by character, as an input method commits them (Hangul included).
void typeText(const QString& text);

// Shows the window and makes it active (a failed wait fails the test), then lets what that queued
// settle.
void showActive(QWidget* window);

// For a modal script: when the dialog is the timed message strip, keeps its text, closes it at once
// and says so; any other dialog is left alone.
bool takeStrip(QDialog* dialog, QStringList& texts);

// The ways a text arrives whole in a box: Ctrl+V, Shift+Insert, the box's menu, the middle button
// (the desktop's selection), a drop, an input method's text.
enum class Paste { CtrlV, ShiftInsert, Menu, MiddleButton, Drop, InputMethod };
// Those this desktop offers: the middle button only where it keeps a selection (not offscreen).
QList<Paste> pasteWays();
const char* nameOf(Paste way);
// Brings the text into the box the named way: by key or menu over the box's text, selected first;
// by the mouse (middle button, drop) into the box emptied first, as the pointer puts it at a place.
void paste(QLineEdit* box, const QString& text, Paste way);

} // namespace drive
