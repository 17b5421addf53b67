// Driving a shown window as the operator does: the widget with the focus, keys and Hangul text sent
// to it, and a window brought up active before the test types into it.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QDialog;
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

} // namespace drive
