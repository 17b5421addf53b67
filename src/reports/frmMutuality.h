// The per-partner ledger: suppliers (purchase mode) or the customers of one class (sale mode), each
// with its carried balance, its lines and payments day by day with the balance after each and a
// subtotal, printed straight from the list by the report file Mutuality; F8 lists the period's payments.
#pragma once

#include "reports/MutualityList.h"
#include "reports/ReportFrame.h"

class QLabel;

class frmMutuality : public ReportFrame
{
    Q_OBJECT

public:
    frmMutuality();
    ~frmMutuality() override;

    const MutualitySheet& sheet() const { return *m_sheet; }

    QLabel* Label1 = nullptr;

protected:
    void applyMode() override;
    void RefreshList() override;
    std::shared_ptr<const rows::RowSource> printedRows() const override;
    QMap<int, QString> reportFormulas() const override;
    bool counterpartFilterOn() const override;
    QString hint(int index) const override;
    bool checksPeriodOrder() const override { return false; }
    bool windowKey(int key) override;
    void filterLeft(int index) override;
    void showCustomer(int row) override;
    void placeClassRow(bool shown) override;

private:
    void showSheet();
    void openDeciList();

    // The list shown; the grid reads it as it draws and a print as it lays out its pages.
    std::shared_ptr<const MutualitySheet> m_sheet = std::make_shared<const MutualitySheet>();
    // What it was read for, to read it again when a search fails after letting it go.
    std::optional<ReportFilter> m_listed;
    int m_gridHeight = 0;
};
