// The stock report: for every active oil the quantity carried into the year, bought and sold in it
// and what remains, with totals, printed through the work table OilJeago and the report engine.
#pragma once

#include "core/Global.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class Grid;
}

// One oil's row, in whole litres: the opening (halves to even), the bought and sold sums of the
// litres each line moved the stock by, and the remainder they leave, which is the stock's.
struct OilStockLine
{
    qint32 code = 0;
    QString name;
    qint64 opening = 0;
    qint64 bought = 0;
    qint64 sold = 0;
    qint64 remaining = 0;
};

// The whole report: the totals add up the rows as they show.
struct OilStockSheet
{
    QList<OilStockLine> lines;
    qint64 openingTotal = 0;
    qint64 boughtTotal = 0;
    qint64 soldTotal = 0;
    qint64 remainingTotal = 0;
};

// Reads the active oils in code order with their opening stock and every purchase and sale line of
// the file on db (pending reservations count as sales). nullopt after a query failure was shown.
std::optional<OilStockSheet> ReadOilStock(const DbPtr& db);

// Drops any OilJeago on db and creates it empty.
bool CreateStockWorkTable(const DbPtr& db);

enum class StockTableWrite { Written, DeleteFailed, WriteFailed };
// Replaces OilJeago's rows by one row per line (Code = position from 1, quantities as whole
// numbers, the name cut to the column's 20 characters) and the closing row N + 1, as one change.
StockTableWrite WriteStockWorkTable(const DbPtr& db, const OilStockSheet& sheet);

class frmOilStock : public QWidget
{
    Q_OBJECT

public:
    frmOilStock();
    ~frmOilStock() override;

    // Sets the caption and fills the sheet; again while open, fills it again.
    void InitForm();
    void FillStockSheet();

    const OilStockSheet& sheet() const { return m_sheet; }

    grid::Grid* grdList = nullptr;
    std::array<QLineEdit*, 4> txtSum {};
    QLabel* pnlTitle_1 = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit = nullptr;

public slots:
    void btnPrint_Click();
    void closeWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();

    DbPtr m_db;
    OilStockSheet m_sheet;
    bool m_placed = false;
};
