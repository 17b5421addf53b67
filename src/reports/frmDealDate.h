// Purchases (purchase mode) or delivered sales (sale mode) by date: a period's goods lines per
// counterpart, day, oil and unit price, then its payments in blue, read from the year file of the
// period's first day and those of the later years it runs into, sortable by date or name and printed
// straight from the list (report file DealDate).
#pragma once

#include "reports/DealDateList.h"
#include "reports/ReportFrame.h"

class frmDealDate : public ReportFrame
{
    Q_OBJECT

public:
    frmDealDate();
    ~frmDealDate() override;

    const DealDateSheet& sheet() const { return *m_sheet; }
    // The year file the last rebuild opened and still holds; none before, after a missing file and
    // once the window closed.
    const DbPtr& yearConnection() const { return m_yearDb; }

    std::array<QLabel*, 5> pnlSum {};

protected:
    void applyMode() override;
    void RefreshList() override;
    std::shared_ptr<const rows::RowSource> printedRows() const override;
    QMap<int, QString> reportFormulas() const override;
    bool checksPeriodOrder() const override { return false; }
    bool counterpartFilterOn() const override;
    void filterLeft(int index) override;
    void placeClassRow(bool shown) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Holds the year file of yearOf's date, or says why not.
    bool openYear(const QString& yearOf);
    // The list of the period, read from the year file held and those after it; nullopt once the
    // operator has been told why not.
    std::optional<DealDateSheet> readSheet(const ReportFilter& filter);
    void showSheet();
    void headerClicked(int col, int row);
    QString paymentLabel() const;

    // The list shown; the grid reads it as it draws and a print as it lays out its pages.
    std::shared_ptr<const DealDateSheet> m_sheet = std::make_shared<const DealDateSheet>();
    DbPtr m_yearDb;
    // What the list shown was read for, to read it again when a search fails after letting it go.
    struct Listed
    {
        QString yearOf;
        ReportFilter filter;
    };
    std::optional<Listed> m_listed;
    int m_gridHeight = 0;
};
