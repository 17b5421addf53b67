// The small widget set-ups every window repeats: a named button that Enter does not press by
// default, the raised panel that carries a caption beside a field, and boxes kept wide enough for
// the text they must show.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QFontMetrics;
class QLabel;
class QPoint;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);
void raisePanel(QLabel* label);

// The outer width at which the box shows `text` whole in its own font: the text, the room for the
// cursor, the box's text margins and its frame. The windows' sizes came from a narrower font, so
// boxes are sized from what they hold, never from fixed numbers.
int lineEditWidthFor(const QLineEdit* box, const QString& text);
// Keeps the box at least that wide; a layout may widen it, never cut it. Call after the window's
// font is set.
void fitLineEditTo(QLineEdit* box, const QString& text);

// Holds the box to `chars` characters, counted as the database counts them (whole characters, not
// UTF-16 units): QLineEdit's own limit would cut a character outside the basic plane in half and let
// in only half as many of them as the column holds. What is typed, pasted or set is cut at a whole
// character, the text around it kept. Calling it again changes the limit; 0 lifts it.
void setMaxChars(QLineEdit* box, int chars);
int maxChars(const QLineEdit* box); // 0: no limit

// The first of `count` texts (textAt(0)..textAt(count - 1)) whose advance in `metrics` is the
// largest, -1 for none. Measuring a text shapes it, microseconds a text, and a long list's column is
// sized from its widest text: each text is first bounded from its characters' own advances, and only
// those that could be the widest are measured.
qsizetype widestText(const QFontMetrics& metrics, qsizetype count, const std::function<QString(qsizetype)>& textAt);

// Pops up the box's own context menu at `globalPos` with its paste running `paste` instead. The
// menu's paste goes past the key handler, so a box that checks what Ctrl+V brings checks this too.
void popUpMenuWithPaste(QLineEdit* box, const QPoint& globalPos, std::function<void()> paste);

} // namespace ui
