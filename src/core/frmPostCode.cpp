/*
 * Looks up postal codes and lets the operator pick one. BuildPostQuery turns the search text and
 * the shop's postal range into parameterised SQL. InitForm runs that query and, depending on how
 * many rows match, either writes the single match straight to the targets or fills the grid for
 * choosing. The PickWindow base calls ownSearchEntered, rowHoldsRecord, writeRow and
 * emptyEnterOnEmptyRow during a pick. Target 0 receives the place text and target 1 the formatted
 * code.
 */
#include "core/frmPostCode.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/TextHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Grid columns start at 1; row 0 holds the headers.
enum ListCol { ColCode = 1, ColPlace = 2, ColDdd = 3 };

// 6300 by 3255 twips at 15 twips a pixel.
namespace postcode {
constexpr int kWidth = 420;
constexpr int kHeight = 217;
} // namespace postcode

} // namespace

// bMode searches Village, otherwise Code, with the text wrapped in "*", so "12" becomes "*12*".
// The range compares the first three characters as text: "100" to "199" adds both substr bounds. A
// blank range end adds no bound, and with no text and no range every row is returned, ordered by
// Code.
PostQuery BuildPostQuery(const QString& sData, bool bMode, const QString& postFrom, const QString& postTo)
{
    PostQuery q;
    QStringList conditions;
    if (!sData.isEmpty()) {
        conditions << (bMode ? QStringLiteral("Village LIKE ?") : QStringLiteral("Code LIKE ?"));
        q.params << QString(QLatin1Char('*') + sData + QLatin1Char('*'));
    }
    if (!postFrom.trimmed().isEmpty()) {
        conditions << QStringLiteral("substr(Code, 1, 3) >= ?");
        q.params << postFrom.trimmed();
    }
    if (!postTo.trimmed().isEmpty()) {
        conditions << QStringLiteral("substr(Code, 1, 3) <= ?");
        q.params << postTo.trimmed();
    }
    // Jet's "&" reads a Null as "", so a row without a city still shows its village.
    q.sql = QStringLiteral(
        "SELECT Code, ifnull(City, '') || ' ' || ifnull(Village, '') AS Place, DDD FROM PostCode");
    // All conditions must hold, so the text match and both range ends narrow the result together.
    if (!conditions.isEmpty()) q.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    q.sql += QStringLiteral(" ORDER BY Code");
    return q;
}

QString FormatPostCode(const QString& code)
{
    const QString c = code.trimmed();
    // Only exactly six ASCII digits are split: "012345" becomes "012-345", while "12345" or
    // "12-345" come back trimmed but otherwise unchanged.
    bool digits = c.size() == 6;
    for (const QChar ch : c)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) digits = false;
    // Split as text, so a leading zero stays.
    if (digits) return c.left(3) + QLatin1Char('-') + c.mid(3);
    return c;
}

frmPostCode::frmPostCode(QWidget* parent)
    : PickWindow(parent, Qt::Tool | Qt::FramelessWindowHint)
    , txtAddress(new QLineEdit(this))
    , spAddress(new grid::Grid(this))
    , lblTitle(new QLabel(QStringLiteral("동/면/읍"), this))
{
    setFont(ui::formFont());

    spAddress->setObjectName(QStringLiteral("spAddress"));
    spAddress->setMaxCols(ColDdd);
    // Three columns and no data rows until a recordset is loaded.
    spAddress->setMaxRows(0);
    spAddress->setCellText(ColCode, 0, QStringLiteral("우편번호"));
    spAddress->setCellText(ColPlace, 0, QStringLiteral("동/읍/면"));
    spAddress->setCellText(ColDdd, 0, QStringLiteral("번 지"));
    spAddress->setColWidth(ColCode, 7.87);
    spAddress->setColWidth(ColPlace, 26.25);
    spAddress->setColWidth(ColDdd, 15);
    spAddress->fitColWidth(ColPlace, widest::postalPlace());

    // The window grows with the columns, never below its designed width.
    const int width = std::max(postcode::kWidth, spAddress->widthForColumns() + 8);
    setFixedSize(width, postcode::kHeight);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);

    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    ui::raisePanel(lblTitle);
    lblTitle->setGeometry(4, 4, 80, 24);

    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    // The search box ends 4 pixels from the right edge: 88 + (width - 92) = width - 4.
    txtAddress->setGeometry(88, 4, width - 92, 24);

    spAddress->setGeometry(4, 32, width - 8, postcode::kHeight - 36);

    attach(txtAddress, spAddress);
    setEscInListCloses(false);
    txtAddress->setFocus();
}

// A target that is not set keeps its previous binding; the method always returns true.
bool frmPostCode::SetObject(const PickTarget& scAddress, const PickTarget& scPost)
{
    if (scAddress.isSet()) setTarget(0, scAddress);
    if (scPost.isSet()) setTarget(1, scPost);
    return true;
}

PickAnswer frmPostCode::InitForm(const QString& sData, bool bMode)
{
    const PostQuery q = BuildPostQuery(sData, bMode, PostFrom, PostTo);
    // OpenDB has told the operator why; the caller then says nothing more.
    RsPtr rs = OpenDB(q.sql, true, q.params);
    // A null recordset gives PickRefused.
    if (!rs) return PickRefused;
    const int found = rs->recordCount();

    // Loads every row and puts the active cell on the first code.
    const auto fill = [&] {
        spAddress->loadRecordset(*rs);
        if (found > 0) spAddress->setActiveCell(ColCode, 1);
    };
    // With no match, the grid is reloaded (and so emptied) only for a search typed in the window
    // itself.
    if (found == 0) {
        if (ownSearch()) fill();
        return PickNone;
    }
    // A single match writes straight to the targets when there was search text; value(0) is Code
    // and value(1) is Place, following the SELECT. An empty search with one row still shows the
    // list.
    if (found == 1 && !sData.isEmpty()) {
        writeTarget(1, FormatPostCode(NullToStr(rs->value(0))));
        writeTarget(0, NullToStr(rs->value(1)));
        if (ownSearch()) fill();
        return PickOne;
    }
    fill();
    return PickList;
}

void frmPostCode::ownSearchEntered(const QString& text)
{
    // Typed into the window itself, even digits are looked for among the villages.
    InitForm(text, true);
}

void frmPostCode::emptyEnterOnEmptyRow()
{
    reject();
}

bool frmPostCode::rowHoldsRecord(int row) const
{
    // Row 0 is the header row, and a row with a blank code holds no record.
    return row >= 1 && !spAddress->cellText(ColCode, row).trimmed().isEmpty();
}

void frmPostCode::writeRow(int row)
{
    writeTarget(1, FormatPostCode(spAddress->cellText(ColCode, row)));
    writeTarget(0, spAddress->cellText(ColPlace, row));
}

void frmPostCode::done(int result)
{
    PickWindow::done(result);
    // The next showing after a miss starts from an empty list.
    spAddress->setMaxRows(0);
}
