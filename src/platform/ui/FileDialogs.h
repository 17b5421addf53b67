// The file and folder dialogs in the program's words: Qt's own dialog (the desktop's would show its
// own columns in its own language), its labels and buttons in Korean, sizes and dates written as the
// program writes them, every column wide enough for what it shows.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace ui {

// Turns a dialog set up for its job (file mode, accept mode, name filter) into the program's own.
// Call it after those are set: the labels follow the job.
void speakKorean(QFileDialog* dialog);

// The folder the operator picks, starting in `start`; "" when none is picked.
QString chooseFolder(QWidget* parent, const QString& caption, const QString& start,
    const QString& objectName = QStringLiteral("dlgFolder"));

} // namespace ui
