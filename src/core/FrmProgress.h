// The progress window of long loops: a small fixed tool window, centred on the screen, with one bar;
// the caller sets its caption (windowTitle).
#pragma once

#include <QWidget>

class QProgressBar;

class FrmProgress : public QWidget
{
    Q_OBJECT

public:
    explicit FrmProgress(QWidget* parent = nullptr);

    void setMax(int max);
    int max() const;
    void setValue(int value);
    int value() const;

    // Shows the window without waiting and lets pending events run once so that it is painted: the
    // loop that follows gives the event loop no other chance.
    void showNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void centreOnScreen();

    QProgressBar* ProgressBar1;
};
