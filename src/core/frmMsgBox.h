// The message strip: a small borderless grey window that shows a short confirmation and closes
// itself after the lifetime it was given.
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

class frmMsgBox : public QDialog
{
    Q_OBJECT

public:
    // A lifetime outside these bounds would leave the strip (and the disabled main window) up for
    // good or for minutes, so it is brought within them.
    static constexpr int MinLifetimeMs = 1;
    static constexpr int MaxLifetimeMs = 65000;

    explicit frmMsgBox(QWidget* parent = nullptr);

    // The text, and the lifetime in milliseconds counted from now.
    void InitForm(const QString& strMsg, int lTime = 200);

public slots:
    void RunTimer_Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* pnlComment;
    QTimer* RunTimer;
};
