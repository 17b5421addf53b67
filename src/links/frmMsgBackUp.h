// The backup offered at every exit: server backup, hard-disk backup, exit without one, or cancel.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QPlainTextEdit;
class QPushButton;

class frmMsgBackUp : public QDialog
{
    Q_OBJECT
public:
    // The choices, numbered as the buttons.
    enum Choice { ServerBackup = 0, HardBackup = 1, ExitOnly = 2, Cancelled = 3 };

    explicit frmMsgBackUp(QWidget* parent = nullptr);

    // The button chosen; Cancelled until one is, and when the window is closed any other way.
    int result() const { return m_result; }

    // The text the box shows, its lines joined by CR LF.
    static QString message();

    QPlainTextEdit* Text1;
    std::array<QPushButton*, 4> btnResult;

private:
    int m_result = Cancelled;
};
