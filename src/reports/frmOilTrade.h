// The totals per oil: the period's purchase (purchase mode) or sale lines (sale mode) summed per
// oil, for every counterpart or the one chosen, printed through the work table OilTrade.
#pragma once

#include "reports/OilTradeList.h"
#include "reports/ReportFrame.h"

class frmOilTrade : public ReportFrame
{
    Q_OBJECT

public:
    frmOilTrade();
    ~frmOilTrade() override;

    const OilTradeSheet& sheet() const { return m_sheet; }

protected:
    void applyMode() override;
    void RefreshList() override;
    bool CreateWorkTable(const DbPtr& db) override;
    WorkTableWrite writeWorkTable(const DbPtr& db) override;
    QMap<int, QString> reportFormulas() const override;
    bool checksPeriodOrder() const override { return false; }
    bool periodOpenWithoutDate() const override { return true; }
    bool windowKey(int key) override;
    void filterLeft(int index) override;
    // Customers of both classes in sale mode.
    int searchClass() const override { return byMode == 1 ? 3 : 0; }
    void showCustomer(int row) override;
    void placeClassRow(bool shown) override;

private:
    OilTradeSheet m_sheet;
};
