// The receivables (sale mode) and payables (purchase mode) window: each counterpart with an open
// balance, its balance carried into the period, the period's goods, discounts and payments and its
// balance at the end, printed through the work table Amount. Its two lookups serve every window.
#pragma once

#include "reports/AmountList.h"
#include "reports/ReportFrame.h"

class frmAmount : public ReportFrame
{
    Q_OBJECT

public:
    frmAmount();
    ~frmAmount() override;

    // The display name of a counterpart code, and the balance it carries into a day, read through
    // the shared connection as it is now. Neither loads the window.
    static QString FindCustomer(const QString& sCode);
    static qint64 PrevTransfer(const QString& sCode, const QString& sDate);

    const AmountSheet& sheet() const { return m_sheet; }

protected:
    void applyMode() override;
    void RefreshList() override;
    bool CreateWorkTable(const DbPtr& db) override;
    WorkTableWrite writeWorkTable(const DbPtr& db) override;
    QMap<int, QString> reportFormulas() const override;

private:
    AmountSheet m_sheet;
};
