/*
 * Lists every counterpart's last goods line over the whole year, with its quantity, amounts and
 * unpaid balance, and keeps that list so it can be printed through a work table. RefreshList reads
 * the sheet through ListOrRefusal and keeps it in m_sheet. It then fills the grid one column at a
 * time, shows the sheet's totals in the footer boxes and lets fitColumns resize the columns. The
 * constructor records the laid-out column widths and the pixel room they fill, and fitColumns
 * restores those widths before each fit. writeWorkTable hands the held sheet to the work table
 * that a print reads.
 */
#include "reports/frmLastDate.h"

#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/text/Format.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Widgets.h"
#include "reports/ReportLookups.h"
#include "reports/YearPass.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace lastdate {
constexpr int kCols = 9;
// The grid keeps at least this many rows, and RefreshList changes the row count only for a list at
// least this long.
constexpr int kMinRows = 27;
constexpr int kNameCol = 1, kDateCol = 2, kOilCol = 3, kQuantityCol = 4, kSaleCol = 5, kDcCol = 6, kCollectCol = 7,
              kUnpaidCol = 8, kCodeCol = 9;
// Rows the grid shows without scrolling, as the window was drawn.
constexpr int kShownRows = 20;
} // namespace lastdate

} // namespace

frmLastDate::frmLastDate()
    : ReportFrame(LastDateWorkTable, lastdate::kCols, lastdate::kMinRows, lastdate::kCodeCol)
{
    setWindowTitle(QStringLiteral("최종 판매일자 현황 조회"));
    buildControls();
    // No period here: the whole year's lines count.
    for (QWidget* w : { static_cast<QWidget*>(pnlTitle[2]), static_cast<QWidget*>(pnlTitle[3]),
             static_cast<QWidget*>(txtInput_1), static_cast<QWidget*>(txtInput_2) })
        w->hide();
    pnlTitle[1]->setText(QStringLiteral("< 총    합    계 >"));
    // The strip's captions as this window names them.
    pnlState->findChild<QLabel*>(QStringLiteral("SSPanel3"))->setObjectName(QStringLiteral("SSPanel4_"));
    pnlState->findChild<QLabel*>(QStringLiteral("SSPanel4"))->setObjectName(QStringLiteral("SSPanel3"));
    pnlState->findChild<QLabel*>(QStringLiteral("SSPanel4_"))->setObjectName(QStringLiteral("SSPanel4"));

    grdList->setColHidden(0, true);
    grdList->setColHidden(lastdate::kCodeCol, true);
    // Header texts for grid columns 1 to 9, at index c - 1; applyMode fills the three empty ones
    // with captions chosen by mode.
    const char* const headers[] = { "상호명", "일자", "석유명", "유량", "", "D/C", "", "", "코드" };
    for (int c = 1; c <= lastdate::kCols; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    // Quantity through unpaid all show whole numbers, within bounds wide enough that a large sum
    // still fits its format.
    grid::NumberFormat whole;
    whole.decimals = 0;
    whole.minimum = -999999999999999.0;
    whole.maximum = 999999999999999.0;
    for (int c = lastdate::kQuantityCol; c <= lastdate::kUnpaidCol; ++c)
        grdList->setNumberFormat(c, whole);
    const QString widestSum = QStringLiteral("-9,999,999,999");
    grdList->fitColWidth(lastdate::kNameCol, widest::firmName());
    grdList->fitColWidth(lastdate::kDateCol, QStringLiteral("12-31"));
    grdList->fitColWidth(lastdate::kOilCol, widest::oilName());
    grdList->fitColWidth(lastdate::kQuantityCol, widest::quantity());
    // Each figure column first fits the widest sum, and then the sale, collect and unpaid columns
    // also fit their sale-mode captions.
    for (int c = lastdate::kSaleCol; c <= lastdate::kUnpaidCol; ++c)
        grdList->fitColWidth(c, widestSum);
    grdList->fitColWidth(lastdate::kSaleCol, QStringLiteral("판매금액"));
    grdList->fitColWidth(lastdate::kCollectCol, QStringLiteral("수금금액"));
    grdList->fitColWidth(lastdate::kUnpaidCol, QStringLiteral("미수잔액"));
    // Total box i sits under column kQuantityCol + i, so boxes 0 to 4 match quantity, sale, D/C,
    // collect and unpaid. Each column is made wide enough for its box to show widestSum.
    for (int i = 0; i < int(txtSum.size()); ++i) {
        txtSum[size_t(i)]->setText(QStringLiteral("0"));
        grdList->fitColPixels(lastdate::kQuantityCol + i, ui::lineEditWidthFor(txtSum[size_t(i)], widestSum));
    }
    grdList->setMinimumWidth(grdList->widthForColumns());
    // Saved in characters for each column from name to unpaid, at index c - kNameCol, so
    // fitColumns can restore them.
    for (int c = lastdate::kNameCol; c <= lastdate::kUnpaidCol; ++c)
        m_designedWidths.push_back(grdList->colWidth(c));
    // The pixel width of those columns once fitted; fitColumns keeps the list within it.
    m_columnsRoom = columnsWidth();
    // The header, twenty rows and both frame edges; placeClassRow adds to this height.
    m_gridHeight = grdList->horizontalHeader()->sizeHint().height()
        + grdList->verticalHeader()->defaultSectionSize() * lastdate::kShownRows + 2 * grdList->frameWidth();
    grdList->setMinimumHeight(m_gridHeight);
    auto* sums = findChild<grid::GridFooter*>(QStringLiteral("frmeInput_1"));
    // The total caption spans columns 0 through oil.
    sums->place(pnlTitle[1], 0, lastdate::kOilCol);
    for (int i = 0; i < int(txtSum.size()); ++i)
        sums->place(txtSum[size_t(i)], lastdate::kQuantityCol + i, lastdate::kQuantityCol + i);
    KeepFixedSize(this);
    CreateWorkTable(ActiveDB);
}

frmLastDate::~frmLastDate() = default;

void frmLastDate::applyMode()
{
    // byMode 0 is purchase; any other value gives the sale captions.
    const bool purchase = byMode == 0;
    setWindowTitle(purchase ? QStringLiteral("최종 구매일자 현황 조회") : QStringLiteral("최종 판매일자 현황 조회"));
    grdList->setCellText(lastdate::kSaleCol, 0, purchase ? QStringLiteral("구매금액") : QStringLiteral("판매금액"));
    grdList->setCellText(lastdate::kCollectCol, 0, purchase ? QStringLiteral("지불금액") : QStringLiteral("수금금액"));
    grdList->setCellText(lastdate::kUnpaidCol, 0, purchase ? QStringLiteral("미불잔액") : QStringLiteral("미수잔액"));
}

void frmLastDate::placeClassRow(bool shown)
{
    ReportFrame::placeClassRow(shown);
    // The strip serves suppliers as well.
    pnlState->setVisible(true);
    // While the class row is hidden, the grid's minimum height grows by that row and its spacing,
    // so the fixed-size window keeps its height.
    const int classRow = btnGubun->sizeHint().height() + layout()->spacing();
    grdList->setMinimumHeight(m_gridHeight + (shown ? 0 : classRow));
}

void frmLastDate::filterLeft(int /*index*/)
{
    // The hint stays until the grid takes the focus.
}

void frmLastDate::RefreshList()
{
    BusyCursor busy;
    // A search that fails (and says why) leaves the list shown as it was.
    std::optional<LastDateSheet> sheet = ListOrRefusal([this] { return ReadLastDateList(ActiveDB, listFilter()); });
    if (!sheet) return;
    clearList();
    m_sheet = std::move(*sheet);

    const int n = int(m_sheet.rows.size());
    // Only a list of at least kMinRows rows sets the row count, and it sets it to exactly n.
    if (n >= lastdate::kMinRows) grdList->setMaxRows(n);
    const size_t count = m_sheet.rows.size();
    std::vector<QString> names(count), dates(count), oils(count), codes(count);
    // One vector per figure column from quantity to unpaid, five in all, at index c -
    // kQuantityCol.
    std::vector<std::vector<double>> figures(lastdate::kUnpaidCol - lastdate::kQuantityCol + 1, std::vector<double>(count));
    for (size_t r = 0; r < count; ++r) {
        const LastDateRow& row = m_sheet.rows[r];
        names[r] = row.name;
        // Rows come in date order: a day's rows share its text.
        dates[r] = r > 0 && row.date == m_sheet.rows[r - 1].date ? dates[r - 1] : LastDateMonthDay(row.date);
        oils[r] = row.oil;
        codes[r] = QString::number(row.code);
        figures[0][r] = double(row.quantity);
        figures[1][r] = double(row.sale);
        figures[2][r] = double(row.dc);
        figures[3][r] = double(row.collect);
        figures[4][r] = double(row.unpaid);
    }
    // A long name widens its column rather than losing its end, within the room of the list.
    const qsizetype widest = ui::widestText(QFontMetrics(grdList->font()), qsizetype(count),
        [&](qsizetype r) { return names[size_t(r)]; });
    // The name is picked before the vectors are moved into the grid below, which leaves names
    // empty. With no rows, widestText gives a negative index, the name stays empty, and fitColumns
    // keeps the designed name width.
    const QString widestName = widest < 0 ? QString() : names[size_t(widest)];
    // An empty sheet writes no cells, since clearList has already emptied the grid.
    if (n > 0) {
        grdList->setColumnTexts(lastdate::kNameCol, 1, std::move(names));
        grdList->setColumnTexts(lastdate::kDateCol, 1, std::move(dates));
        grdList->setColumnTexts(lastdate::kOilCol, 1, std::move(oils));
        grdList->setColumnTexts(lastdate::kCodeCol, 1, std::move(codes));
        for (int c = lastdate::kQuantityCol; c <= lastdate::kUnpaidCol; ++c)
            grdList->setColumnValues(c, 1, figures[size_t(c - lastdate::kQuantityCol)]);
    }
    setFilledRows(n);
    showTotals();
    fitColumns(widestName);
    // Moves to the first cell of the first data row.
    SpreadGoCell(grdList, 1, 1);
}

int frmLastDate::columnsWidth() const
{
    int width = 0;
    // Grid column c is read from the view at index c - 1, as the name width is in fitColumns; the
    // result is in pixels.
    for (int c = lastdate::kNameCol; c <= lastdate::kUnpaidCol; ++c)
        width += grdList->columnWidth(c - 1);
    return width;
}

// The columns as laid out, the name as wide as the widest needs. When that is more than the list's
// room, the figure columns narrow to what this list's figures, captions and totals need and the name
// takes the rest, so the list never scrolls sideways and every total keeps its column's width.
void frmLastDate::fitColumns(const QString& widestName)
{
    // Restoring the designed widths first keeps a long name from an earlier list from widening
    // this one.
    for (int c = lastdate::kNameCol; c <= lastdate::kUnpaidCol; ++c)
        grdList->setColWidth(c, m_designedWidths[size_t(c - lastdate::kNameCol)]);
    if (!widestName.isEmpty()) grdList->fitColWidth(lastdate::kNameCol, widestName);
    // When the columns fit within the room, nothing shrinks.
    if (columnsWidth() <= m_columnsRoom) return;
    for (int c = lastdate::kQuantityCol; c <= lastdate::kUnpaidCol; ++c) {
        // Rows 1 to filledRows hold the list and row 0 is the header, hence r + 1.
        const qsizetype row = ui::widestText(QFontMetrics(grdList->font()), filledRows(),
            [&](qsizetype r) { return GetCellText(grdList, c, int(r) + 1); });
        const QString widest = row < 0 ? QString() : GetCellText(grdList, c, int(row) + 1);
        QLineEdit* total = txtSum[size_t(c - lastdate::kQuantityCol)];
        // Starting from zero, the two fits set the width from this list's widest cell and its
        // total box alone, not from the designed width.
        grdList->setColWidth(c, 0);
        grdList->fitColWidth(c, widest);
        grdList->fitColPixels(c, ui::lineEditWidthFor(total, total->text()));
    }
    const int name = grdList->columnWidth(lastdate::kNameCol - 1);
    // Example: with a room of 800 pixels and columns now at 900 with the name at 300, the others
    // take 600 and the name gets 200.
    grdList->setColPixels(lastdate::kNameCol, m_columnsRoom - (columnsWidth() - name));
}

void frmLastDate::showTotals()
{
    // Boxes 0 to 4 take the sheet's totals in column order.
    txtSum[0]->setText(sumText(double(m_sheet.quantityTotal)));
    txtSum[1]->setText(sumText(double(m_sheet.saleTotal)));
    txtSum[2]->setText(sumText(double(m_sheet.dcTotal)));
    txtSum[3]->setText(sumText(double(m_sheet.collectTotal)));
    txtSum[4]->setText(sumText(double(m_sheet.unpaidTotal)));
}

bool frmLastDate::CreateWorkTable(const DbPtr& db)
{
    return CreateLastDateWorkTable(db);
}

WorkTableWrite frmLastDate::writeWorkTable(const DbPtr& db)
{
    // Writes the sheet last shown, since m_sheet is replaced only by a successful search, so a
    // print matches the list on screen.
    return WriteLastDateWorkTable(db, m_sheet);
}

QMap<int, QString> frmLastDate::reportFormulas() const
{
    // Four formulas, each chosen by mode: the title and three captions. No period is passed,
    // because this list has none.
    const bool purchase = byMode == 0;
    return { { 0, purchase ? QStringLiteral("title = '최종 구매일자 현황'") : QStringLiteral("title = '최종 판매일자 현황'") },
        { 1, purchase ? QStringLiteral("head1 = '구매금액'") : QStringLiteral("head1 = '판매금액'") },
        { 2, purchase ? QStringLiteral("head2 = '지불금액'") : QStringLiteral("head2 = '수금금액'") },
        { 3, purchase ? QStringLiteral("head3 = '미불잔액'") : QStringLiteral("head3 = '미수잔액'") } };
}
