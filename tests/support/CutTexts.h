// What an operator cannot read whole in a shown window: captions, button texts, hint lines and
// column headers narrower than their text in the font they are drawn in, list columns that run past
// their list, and controls that stick out of their window.
#pragma once

#include <QStringList>

class QWidget;

namespace drive {

// One line per text cut, naming the control and the text; empty when everything shows whole.
QStringList cutTexts(const QWidget* window);

} // namespace drive
