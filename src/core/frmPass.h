// The password prompt a protected menu shows before it opens: one masked box, Enter decides.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class frmPass : public QDialog
{
    Q_OBJECT

public:
    explicit frmPass(QWidget* parent = nullptr);

    // The window's position follows its owner; set before it is shown.
    void setOwner(QWidget* owner);

public slots:
    void txtPass_Enter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* pnlTitle;
    QLineEdit* txtPass;
    QWidget* m_owner = nullptr;
};

// Loads the prompt anew, shows it modally over the owner and returns LoginOK. The caller reports a
// failure itself.
bool AskPassword(QWidget* owner);
