// The about box: the program's title and version, the support home page address, and a way to the
// system-information tool. Shown modally from the main window's Help menu.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    void StartSysInfo();

public slots:
    void cmdOK_Click();
    void cmdSysInfo_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDescription2;
    QLabel* lblHomePage;
    QLabel* lblHomePageAddress;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};

// Shows the about box modally over the owner (the main window), centred on the screen.
void ShowAbout(QWidget* owner);
