// The address clean-up: every counterpart's Addr2 cut anew from Addr1 behind its postal prefix, and
// the ledger's copies of its postal code and address brought into line, in one transaction.
#pragma once

#include "core/Global.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

struct AddressCleanup
{
    bool ok = false; // false: nothing was written (error tells why)
    int total = 0; // counterparts read
    int cleaned = 0; // counterparts whose address and ledger rows were rewritten
    QString error;
};

// position 0 of total before the first counterpart (only when there is one), then after each one.
using CleanupProgress = std::function<void(int position, int total)>;

// A counterpart is rewritten only when its Post names a postal row and its Addr1 begins with that
// row's prefix (City, a blank, Village; the first row when several share the code); any other is
// left as it is, with its ledger rows.
AddressCleanup CleanUpAddresses(const DbPtr& db, const CleanupProgress& progress = {});

class FrmReAddr : public QDialog
{
    Q_OBJECT

public:
    FrmReAddr();

    QPushButton* btnStart = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pnlProgress = nullptr;

public slots:
    void btnStart_Click();
    void btnExit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_running = false;
};

// The main window's "주소 정리(&A)": the window loaded afresh and shown modally over the owner.
void ShowReAddr(QWidget* owner);
