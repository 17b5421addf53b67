// The last trade dates: every supplier (purchase mode) or customer of one class (sale mode) with its
// last entered goods line, the longest-quiet counterparts first, printed through the work table
// LastDate.
#pragma once

#include "reports/LastDateList.h"
#include "reports/ReportFrame.h"

class frmLastDate : public ReportFrame
{
    Q_OBJECT

public:
    frmLastDate();
    ~frmLastDate() override;

    const LastDateSheet& sheet() const { return m_sheet; }

protected:
    void applyMode() override;
    void RefreshList() override;
    bool CreateWorkTable(const DbPtr& db) override;
    WorkTableWrite writeWorkTable(const DbPtr& db) override;
    QMap<int, QString> reportFormulas() const override;
    bool checksPeriodOrder() const override { return false; }
    void filterLeft(int index) override;
    void placeClassRow(bool shown) override;

private:
    void showTotals();
    void fitColumns(const QString& widestName);
    int columnsWidth() const;

    LastDateSheet m_sheet;
    int m_gridHeight = 0;
    // The columns' widths as the window was laid out, in characters, and the room they fill.
    std::vector<double> m_designedWidths;
    int m_columnsRoom = 0;
};
