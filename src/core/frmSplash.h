// The log-in window shown before the main window: the shop's name and one password box the focus
// never leaves; three wrong passwords end the run, Esc offers to quit.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>

class QLineEdit;

class frmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Wrong passwords entered since the window loaded.
    int failureCount() const { return m_failures; }

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

public slots:
    void txtPass_Enter();
    void txtPass_Escape();
    // Closing the window from outside (the window manager) is the same question as Esc.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void upgradePlainPassword(const QString& typed);

    QLineEdit* txtUser;
    QLineEdit* txtPass;
    QPixmap m_picture;
    int m_failures = 0;
};

// What the layers above add to the log-in window's loading (the caller-ID menus); run once per
// loading, after the password box is prepared. Empty = nothing.
void SetLogInLoadStep(std::function<void()> step);

// Paints the log-in background from Image/loginbg.jpg in the application folder, when it is there.
void LoadLoginBG(frmSplash* form);

// Shows the log-in window modally and returns LoginOK. Esc answered with Yes ends the program here.
bool RunLogIn();
