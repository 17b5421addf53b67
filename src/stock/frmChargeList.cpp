/*
 * Builds the staff and vehicle search as SQL with positional parameters, runs it, and hands the
 * result to the pick window it derives from. BuildChargeQuery adds a WHERE clause only for what
 * was asked: a customer filter when CuCode is not 0, and a name pattern when the typed text is not
 * empty. search() drops apostrophes and runs the query through OpenDB. A single hit found by typed
 * text is written straight into the three targets that SetObject registered; any other result is
 * loaded into the grid. writeRow copies a grid row's Code, Name and HPhone into those same target
 * slots 0, 1 and 2.
 */
#include "stock/frmChargeList.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/TextHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/text/SeenText.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

namespace chargelist {
// Columns are numbered from 1, and row 0 of each holds its title.
enum ListCol { ColCode = 1, ColName = 2, ColTel = 3, ColCall = 4 };

// The grid starts with this many rows and is given this count on every load; rowHoldsRecord
// recognises a blank row by its empty Code.
constexpr int kMinRows = 9;
constexpr int kWidth = 440;
constexpr int kHeight = 280;
} // namespace chargelist

} // namespace

// Conditions are joined with AND, and the parameters follow the order of the '?' marks. For
// example, CuCode 5 and a name that reads "AB" after asName give the parameters {"5", "*AB*"}.
// CuCode 0 with no name gives no WHERE clause and every row in Code order.
ChargeQuery BuildChargeQuery(const QString& typed, qint32 CuCode)
{
    ChargeQuery q;
    // Looked up as the name it is, also one stored with a blank at an end by an earlier build.
    const QString sData = text::asName(typed);
    // An empty masked telephone was stored as its dash; the list shows it empty.
    q.sql = QStringLiteral("SELECT Code, Name, CASE WHEN trim(replace(Tel_Home, '-', '')) = '' THEN '' "
                           "ELSE Tel_Home END AS Tel_Home, HPhone FROM Charge");
    QStringList conditions;
    // Rows whose JoinD is empty or NULL belong to no company, so they show for every customer
    // alongside that customer's own rows.
    if (CuCode != 0) {
        conditions << QStringLiteral("(JoinD = ? OR JoinD = '' OR JoinD IS NULL)");
        q.params << QString::number(CuCode);
    }
    if (!sData.isEmpty()) {
        // The operator's own "*" and "?" keep their meaning inside the pattern.
        conditions << QStringLiteral("seen_name(Name) LIKE ?");
        // The '*' on both ends lets the typed text match anywhere within the name.
        q.params << QString(QLatin1Char('*') + sData + QLatin1Char('*'));
    }
    // The WHERE keyword is added only when at least one condition exists.
    if (!conditions.isEmpty()) q.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    q.sql += QStringLiteral(" ORDER BY Code;");
    return q;
}

frmChargeList::frmChargeList(QWidget* parent)
    : PickWindow(
        parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , txtChargeName(new QLineEdit(this))
    , spCharge(new grid::Grid(this))
    , lblTitle(new QLabel(QStringLiteral("재 검 색"), this))
    , lblHelp(new QLabel(QStringLiteral("전체 판매차량 검색 : '*' 입력 후 엔터"), this))
{
    setWindowTitle(QStringLiteral("판매 담당/차량 검색"));
    setFont(ui::formFont());

    spCharge->setObjectName(QStringLiteral("spCharge"));
    // The grid gets columns 1 to 4, which are ColCode through ColCall.
    spCharge->setMaxCols(chargelist::ColCall);
    spCharge->setMaxRows(chargelist::kMinRows);
    spCharge->setCellText(chargelist::ColCode, 0, QStringLiteral("코드"));
    spCharge->setCellText(chargelist::ColName, 0, QStringLiteral("담당/차번호"));
    spCharge->setCellText(chargelist::ColTel, 0, QStringLiteral("전화번호"));
    spCharge->setCellText(chargelist::ColCall, 0, QStringLiteral("휴대폰"));
    // The Code column has no width and is hidden: it carries each row's key for writeRow and
    // rowHoldsRecord but never shows.
    spCharge->setColWidth(chargelist::ColCode, 0);
    spCharge->setColHidden(chargelist::ColCode, true);
    spCharge->setColWidth(chargelist::ColName, 10.62);
    spCharge->setColWidth(chargelist::ColTel, 9.12);
    spCharge->setColWidth(chargelist::ColCall, 12.25);
    // After the fixed widths are set, each visible column is fitted to the widest sample text of
    // its kind.
    spCharge->fitColWidth(chargelist::ColName, widest::vehicle());
    spCharge->fitColWidth(chargelist::ColTel, widest::phone());
    spCharge->fitColWidth(chargelist::ColCall, widest::phone());

    // The window grows with the columns, never below its designed width.
    const int width = std::max(chargelist::kWidth, spCharge->widthForColumns() + 8);
    // For example, columns needing 500 px make the window 508 px wide, while columns needing 400
    // px leave it at 440 px.
    setFixedSize(width, chargelist::kHeight);

    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    ui::raisePanel(lblTitle);
    lblTitle->setGeometry(4, 4, 80, 24);

    txtChargeName->setObjectName(QStringLiteral("txtChargeName"));
    // The title occupies x 4 to 84, so the edit box starts at 88 and leaves a 4 px margin on the
    // right.
    txtChargeName->setGeometry(88, 4, width - 92, 24);

    // The grid runs from y 32 to kHeight - 32, which leaves the bottom strip free for the help
    // label.
    spCharge->setGeometry(4, 32, width - 8, chargelist::kHeight - 64);

    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setGeometry(4, chargelist::kHeight - 28, width - 8, 24);

    attach(txtChargeName, spCharge);
    txtChargeName->setFocus();
}

// The slot numbers 0, 1 and 2 must match the ones that search() and writeRow write into.
bool frmChargeList::SetObject(const PickTarget& scCode, const PickTarget& scName, const PickTarget& scCall)
{
    // Each request names its own targets; none carries over from an earlier one.
    forgetTargets();
    setTarget(0, scCode);
    setTarget(1, scName);
    setTarget(2, scCall);
    return true;
}

PickAnswer frmChargeList::InitForm(const QString& sData, qint32 CuCode)
{
    return search(sData, CuCode);
}

PickAnswer frmChargeList::search(const QString& sData, qint32 CuCode)
{
    // The apostrophe-free text, not sData, also decides below whether a single hit is taken
    // directly, so input made only of apostrophes still lists the rows.
    QString text = sData;
    text.remove(QLatin1Char('\''));
    const ChargeQuery q = BuildChargeQuery(text, CuCode);
    // OpenDB has told the operator why; the caller then says nothing more.
    RsPtr rs = OpenDB(q.sql, true, q.params);
    // A null recordset becomes PickRefused, and an empty one becomes PickNone.
    if (!rs) return PickRefused;
    const int found = rs->recordCount();
    if (found == 0) return PickNone;

    // Code is hidden again after every load so it stays hidden whatever the load did, and the
    // cursor starts on the first row's name.
    const auto fill = [&] {
        spCharge->loadRecordset(*rs, chargelist::kMinRows);
        spCharge->setColHidden(chargelist::ColCode, true);
        spCharge->setActiveCell(chargelist::ColName, 1);
    };
    // One row from a search with no text still opens the list, so the operator chooses. When the
    // targets are filled directly, the grid is refilled only if ownSearch() holds.
    if (found == 1 && !text.isEmpty()) {
        writeTarget(0, NullToStr(rs->value(QStringLiteral("Code"))));
        writeTarget(1, NullToStr(rs->value(QStringLiteral("Name"))));
        writeTarget(2, NullToStr(rs->value(QStringLiteral("HPhone"))));
        if (ownSearch()) fill();
        return PickOne;
    }
    fill();
    return PickList;
}

void frmChargeList::ownSearchEntered(const QString& text)
{
    // Searches typed into the window's own box pass CuCode 0, so they drop any customer filter
    // that InitForm applied.
    search(text, 0);
}

void frmChargeList::emptyEnterOnEmptyRow()
{
    // Enter on an empty row lists every row again and clears the box for a new search.
    search(QString(), 0);
    txtChargeName->clear();
    txtChargeName->setFocus();
}

bool frmChargeList::rowHoldsRecord(int row) const
{
    // Row 0 holds the titles, and rows with a blank Code hold no record.
    return row >= 1 && !spCharge->cellText(chargelist::ColCode, row).trimmed().isEmpty();
}

void frmChargeList::writeRow(int row)
{
    // The third target takes the mobile column, matching the HPhone that search() writes for a
    // single hit.
    writeTarget(0, spCharge->cellText(chargelist::ColCode, row));
    writeTarget(1, spCharge->cellText(chargelist::ColName, row));
    writeTarget(2, spCharge->cellText(chargelist::ColCall, row));
}
