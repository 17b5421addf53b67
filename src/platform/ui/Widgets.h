// The small widget set-ups every window repeats: a named button that Enter does not press by
// default, and the raised panel that carries a caption beside a field.
#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace ui {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);
void raisePanel(QLabel* label);

} // namespace ui
