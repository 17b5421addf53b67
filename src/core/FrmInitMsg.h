// The start-up notice: a picture of information for the operator, shown after the log-in until the
// operator ticks that it should no longer appear.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class FrmInitMsg : public QDialog
{
    Q_OBJECT

public:
    explicit FrmInitMsg(QWidget* parent = nullptr);

    void setOwner(QWidget* owner);

public slots:
    void ChkCheck_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Picture1;
    QCheckBox* ChkCheck;
    QPushButton* Command1;
    QWidget* m_owner = nullptr;
};

// Shows the notice modally (loaded anew) while the setting 환경설정\NoMsg is "0", its default.
void ShowInitMsgIfWanted(QWidget* owner = nullptr);
