/*
 * Runs the oil search behind a pop-up picker. The caller's text, with its apostrophes removed, is
 * matched against the shown names of oils that are in use and displayed, in code order. One match
 * for a non-empty text is written straight into the caller's targets. Otherwise the matches fill
 * the grid, and the PickWindow base lets the operator choose, reading rows back through
 * rowHoldsRecord and writeRow. The mode set by InitForm decides, for every write, whether the
 * purchase or the sale price is handed back.
 */
#include "stock/frmOilList.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/StoredValues.h"
#include "core/TextHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/text/SeenText.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Widgets.h"
#include "stock/OilStore.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

namespace oillist {
// Grid columns count from 1, and row 0 holds the headers. The hidden code column is what
// rowHoldsRecord tests.
enum ListCol { ColCode = 1, ColName = 2, ColCost = 3, ColSale = 4 };

// The designed size works out to 292 by 176 pixels by integer division. The width is only a floor.
constexpr int kWidth = 4380 / 15;
constexpr int kHeight = 2640 / 15;
} // namespace oillist

// The price column by mode: 0 the purchase price, anything else the sale price.
int priceCol(quint8 mode)
{
    return mode == 0 ? oillist::ColCost : oillist::ColSale;
}

} // namespace

frmOilList::frmOilList(QWidget* parent)
    : PickWindow(
        parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , txtOilName(new QLineEdit(this))
    , spOil(new grid::Grid(this))
    , PnlTitle_0(new QLabel(QStringLiteral("재 검 색"), this))
    , PnlTitle_1(new QLabel(QStringLiteral("*재검색란에 '*' 입력하면 모든 항목을 봅니다"), this))
{
    setWindowTitle(QStringLiteral("석유 검색"));
    setFont(ui::formFont());

    spOil->setObjectName(QStringLiteral("spOil"));
    // The column count is the last column. The rows come from each search's recordset.
    spOil->setMaxCols(oillist::ColSale);
    spOil->setMaxRows(0);
    // The headers are indexed by c - 1 because the columns start at 1.
    const char* const headers[] = { "코드", "석유명", "구입가", "판매가" };
    for (int c = oillist::ColCode; c <= oillist::ColSale; ++c)
        spOil->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    spOil->setColWidth(oillist::ColCode, 0);
    spOil->setColHidden(oillist::ColCode, true);
    spOil->setColWidth(oillist::ColName, 11.62);
    spOil->setColWidth(oillist::ColCost, 11);
    spOil->setColWidth(oillist::ColSale, 11.12);
    spOil->setNumberFormat(oillist::ColCost, grid::NumberFormat { 2, true });
    spOil->setNumberFormat(oillist::ColSale, grid::NumberFormat { 2, true });
    spOil->fitColWidth(oillist::ColName, widest::oilName());
    spOil->fitColWidth(oillist::ColCost, widest::registerPrice());
    spOil->fitColWidth(oillist::ColSale, widest::registerPrice());

    // The window grows with the columns, never below its designed width.
    const int width = std::max(oillist::kWidth, spOil->widthForColumns() + 8);
    // The height stays fixed. The box, grid and label below are laid out from this width, each
    // with a 4-pixel margin.
    setFixedSize(width, oillist::kHeight);

    PnlTitle_0->setObjectName(QStringLiteral("PnlTitle_0"));
    ui::raisePanel(PnlTitle_0);
    PnlTitle_0->setGeometry(4, 4, 70, 22);

    txtOilName->setObjectName(QStringLiteral("txtOilName"));
    txtOilName->setGeometry(78, 4, width - 82, 22);

    spOil->setGeometry(4, 30, width - 8, oillist::kHeight - 58);

    PnlTitle_1->setObjectName(QStringLiteral("PnlTitle_1"));
    PnlTitle_1->setGeometry(4, oillist::kHeight - 24, width - 8, 20);

    attach(txtOilName, spOil);
    txtOilName->setFocus();
}

bool frmOilList::SetObject(const PickTarget& scCode, const PickTarget& scName, const PickTarget& scCost)
{
    // Slots 0, 1 and 2 are the code, name and price that writeTarget fills. The result is true in
    // every case.
    if (scCode.isSet()) setTarget(0, scCode);
    if (scName.isSet()) setTarget(1, scName);
    if (scCost.isSet()) setTarget(2, scCost);
    return true;
}

PickAnswer frmOilList::InitForm(const QString& sData, quint8 byMode)
{
    m_mode = byMode;
    return search(sData);
}

PickAnswer frmOilList::search(const QString& sData)
{
    // An input made only of apostrophes ends up empty, so it counts below as an empty search.
    QString text = text::asName(sData);
    text.remove(QLatin1Char('\''));
    // The operator's wildcards keep their meaning inside the pattern.
    RsPtr rs = OpenDB(QStringLiteral("SELECT Code, Name, Cost, Sale FROM Oil WHERE Used <> 0 AND Disp <> 0 "
                                     "AND seen_name(Name) LIKE ? ORDER BY Code"),
        true, { QString(QLatin1Char('*') + text + QLatin1Char('*')) });
    // A failed query leaves the grid as it was.
    if (!rs) return PickRefused;
    const int found = rs->recordCount();
    const auto fill = [&] {
        spOil->loadRecordset(*rs);
        if (found > 0) spOil->setActiveCell(oillist::ColName, 1);
    };

    PickAnswer answer = PickList;
    // An empty text never picks on its own. With only one oil in use, an empty search still
    // answers PickList and shows that oil. Two or more matches always list.
    if (found == 0) {
        answer = PickNone;
    } else if (found == 1 && !text.isEmpty()) {
        rs->moveFirst();
        writeTarget(0, NullToStr(rs->value(QStringLiteral("Code"))));
        // Handed on as the name it is, also where an earlier build stored it as pasted.
        writeTarget(1, text::asName(NullToStr(rs->value(QStringLiteral("Name")))));
        // The price follows the mode, the same choice priceCol makes for a row taken from the
        // grid.
        writeTarget(2,
            OilStore::numberText(
                StoredNumber(rs->value(m_mode == 0 ? QStringLiteral("Cost") : QStringLiteral("Sale")))));
        answer = PickOne;
    }
    // The grid is refilled only for a list or for a search typed into the window's own box. A
    // caller's single or empty lookup leaves it untouched.
    if (answer == PickList || ownSearch()) fill();
    return answer;
}

void frmOilList::ownSearchEntered(const QString& text)
{
    search(text);
}

void frmOilList::emptyEnterOnEmptyRow()
{
    // The empty search lists every oil in use. The box is then emptied for a new text.
    search(QString());
    txtOilName->clear();
    txtOilName->setFocus();
}

bool frmOilList::rowHoldsRecord(int row) const
{
    // Row 0 is the header. A row with a blank code is not an oil.
    return row >= 1 && !spOil->cellText(oillist::ColCode, row).trimmed().isEmpty();
}

void frmOilList::writeRow(int row)
{
    writeTarget(0, spOil->cellText(oillist::ColCode, row));
    writeTarget(1, spOil->cellText(oillist::ColName, row));
    // An empty price cell is handed on as the number text of 0.
    writeTarget(2, OilStore::numberText(spOil->cellValue(priceCol(m_mode), row).value_or(0.0)));
}
