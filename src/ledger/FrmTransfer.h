// The year-end carry-over window and the two year-end commands of the main window's menu: the
// carry-over into the next year's file, and the re-carry of last year's final balances.
#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

class FrmTransfer : public QDialog
{
    Q_OBJECT

public:
    explicit FrmTransfer(QWidget* parent = nullptr);

    // Closes every window but the main one, then the shared connection. False, with the connection
    // left open, when a window would not close.
    static bool InitCompact();

    QProgressBar* spnprogress = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnExit = nullptr;

    // However the window is left, the start-up year's file is the shared connection again, or the
    // program ends.
    void done(int result) override;

public slots:
    void btnStart_Click();
    void btnExit_Click();
};

// "년도이월작업": the question, then the carry-over window, modal while the shared connection is closed.
void YearCarryOverCommand(QWidget* owner);
// "전년도 잔액 다시 이월": last year's final balances become this year's opening balances.
void BalanceRecarryCommand(QWidget* owner);
