// The caller-ID port settings: the COM port number of each of the two devices ("0" = not used).
// Saving closes the devices on the ports saved so far and opens them on the new ones.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmSeeIDOptions : public QDialog
{
    Q_OBJECT

public:
    // Loading: the boxes hold the saved ports ("1" and "2" when none are saved).
    explicit FrmSeeIDOptions(QWidget* parent = nullptr);

    // The window whose CloseSeeID and OpenSeeID the saving calls; empty while the window is not in
    // use.
    void SetMainForm(QWidget* vNewValue);
    QWidget* mainForm() const { return m_mainForm; }

    // What a port box saves: the whole number its text begins with (blanks skipped) as decimal
    // text, "0" when it begins with none.
    static QString PortText(const QString& typed);

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Unload();

    std::array<QLabel*, 2> Label1 {};
    std::array<QLineEdit*, 2> txtPortNo {};
    QLabel* Label2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPointer<QWidget> m_mainForm;
};

// The menu's way in: the window loaded, given the main window, shown modally, then unloaded.
void ShowSeeIDOptions(QWidget* mainForm);
