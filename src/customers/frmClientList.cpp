#include "customers/frmClientList.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/TextHelpers.h"
#include "core/YearFiles.h"
#include "platform/grid/Grid.h"
#include "platform/text/SeenText.h"
#include "platform/text/TypedFigure.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Columns of the list; the query reads MapFile and Post too, which stay hidden.
enum ListCol { ColName = 1, ColAddr = 2, ColTel = 3, ColCode = 4, ColMapFile = 5, ColPost = 6 };

// Every search reads most of the table, which one pass over it does fastest: an index on the class
// would add a row look-up for each of thousands of rows.
namespace clientlist {
const QString kSelect = QStringLiteral("SELECT iif(C_Name = '', U_Name, C_Name) AS CName, Addr1, Tel_Home, "
                                       "Code, MapFile, Post FROM Customer NOT INDEXED WHERE ");
} // namespace clientlist

constexpr int kWidth = 600;
constexpr int kHeight = 300;

bool digitsOnly(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A text without wildcards and without characters that have case (digits, Hangul, dashes, blanks):
// for it the Jet patterns "*text*" and "*text" match exactly where a plain substring or ending does,
// and the engine tests those natively, several times faster than like() over every customer.
bool plainText(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSurrogate() || c == u'*' || c == u'?' || c == u'#' || c == u'[') return false;
        if (c.toLower() != c || c.toUpper() != c || c.toCaseFolded() != c) return false;
    }
    return true;
}

const QString kTelColumns[] = { QStringLiteral("Tel_Home"), QStringLiteral("Tel_Home2"),
    QStringLiteral("Tel_Home3"), QStringLiteral("Tel_Home4") };

} // namespace

QString ClientClassCondition(int byMode, int byGubun)
{
    if (byMode == 0) return QStringLiteral("Section = 1");
    if (byMode == 1) {
        // Callers name no other class in customer mode; anything else is taken as the ordinary class.
        if (byGubun == 2) return QStringLiteral("Section = 2");
        if (byGubun == 3) return QStringLiteral("(Section = 0 OR Section = 2)");
        return QStringLiteral("Section = 0");
    }
    return QStringLiteral("TRUE");
}

ClientQuery BuildClientQuery(const QString& typed, int byMode, int byGubun)
{
    ClientQuery q;
    // A name is looked up as the name it is: typed or pasted with a blank at an end, or stored so by
    // an earlier build, it is found all the same.
    const QString sData = text::asName(typed);
    const QString condition = ClientClassCondition(byMode, byGubun);
    if (sData.isEmpty() || sData == QLatin1String("*")) {
        q.sql = clientlist::kSelect + condition + QStringLiteral(" ORDER BY Code");
        q.listAll = true;
        return q;
    }
    // ?1 is the text itself, ?2 the pattern for a part, ?3 the pattern for an ending; the plain
    // form of a test uses ?1 only, the pattern form the others. A text of digits alone is a telephone
    // number or its ending, read in the digits it shows whatever script they were typed in; any other
    // text is searched for as typed.
    const QString digits = text::asciiDigits(sData);
    const QString& searched = digitsOnly(digits) ? digits : sData;
    QString text = searched;
    const bool telephone = searched.size() > 4 && digitsOnly(searched);
    // A telephone number is matched by its ending without the area code. A number the formatter
    // leaves as it is (five digits) is its own local part.
    if (telephone) q.formattedTel = FormatTelNo(searched, text);
    const bool plain = plainText(text);
    QStringList tests;
    if (plain) {
        // Byte-wise tests in one call per row; for such a text they match as the patterns would.
        if (!telephone) tests << QStringLiteral("contains_any(?1, seen_name(C_Name), Addr2)");
        tests << QStringLiteral("ends_any(?1, Tel_Home, Tel_Home2, Tel_Home3, Tel_Home4)");
    } else {
        if (!telephone) tests << QStringLiteral("seen_name(C_Name) LIKE ?2");
        for (const QString& column : kTelColumns)
            tests << QStringLiteral("%1 LIKE ?3").arg(column);
        if (!telephone) tests << QStringLiteral("Addr2 LIKE ?2");
    }
    // The class first: the engine tests the cheap condition before the text tests.
    q.sql = clientlist::kSelect + condition + QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR "))
        + QStringLiteral(") ORDER BY Code");
    q.params = { text };
    if (!plain)
        q.params << QString(QLatin1Char('*') + text + QLatin1Char('*')) << QString(QLatin1Char('*') + text);
    return q;
}

frmClientList::frmClientList(QWidget* parent)
    : PickWindow(
        parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , txtClient(new QLineEdit(this))
    , spClient(new grid::Grid(this))
    , PnlTitle_0(new QLabel(this))
    , PnlTitle_1(new QLabel(QStringLiteral("*재검색란에 '*' 입력하면 모든 항목을 봅니다"), this))
{
    setWindowTitle(QStringLiteral("고객 검색"));
    setFont(ui::formFont());

    spClient->setObjectName(QStringLiteral("spClient"));
    spClient->setMaxCols(ColPost);
    spClient->setMaxRows(0);
    spClient->setCellText(ColName, 0, QStringLiteral("상호/성명"));
    spClient->setCellText(ColAddr, 0, QStringLiteral("주    소"));
    spClient->setCellText(ColTel, 0, QStringLiteral("전화번호"));
    spClient->setCellText(ColCode, 0, QStringLiteral("코드"));
    spClient->setColWidth(ColName, 15.25);
    spClient->setColWidth(ColAddr, 30.25);
    spClient->setColWidth(ColTel, 12.12);
    for (const int col : { ColCode, ColMapFile, ColPost }) {
        spClient->setColWidth(col, 0);
        spClient->setColHidden(col, true);
    }
    spClient->fitColWidth(ColName, widest::firmName());
    spClient->fitColWidth(ColAddr, widest::address());
    spClient->fitColWidth(ColTel, widest::phone());

    // The window grows with the columns, never below its designed width.
    const int width = std::max(kWidth, spClient->widthForColumns() + 8);
    setFixedSize(width, kHeight);

    PnlTitle_0->setObjectName(QStringLiteral("PnlTitle_0"));
    ui::raisePanel(PnlTitle_0);
    PnlTitle_0->setGeometry(4, 4, 90, 24);

    txtClient->setObjectName(QStringLiteral("txtClient"));
    txtClient->setGeometry(98, 4, width - 102, 24);

    spClient->setGeometry(4, 32, width - 8, kHeight - 64);

    PnlTitle_1->setObjectName(QStringLiteral("PnlTitle_1"));
    PnlTitle_1->setGeometry(4, kHeight - 28, width - 8, 24);

    attach(txtClient, spClient);
    txtClient->setFocus();
}

void frmClientList::SetObject(const PickTarget& sCode)
{
    if (sCode.isSet()) setTarget(0, sCode);
}

PickAnswer frmClientList::InitForm(const QString& sData, int byMode, int byGubun, bool /*bSet*/)
{
    PnlTitle_0->setText(QStringLiteral("재 검 색"));
    // It lists the year the sales entry's list shows, and says which.
    setWindowTitle(CaptionWithYear(QStringLiteral("고객 검색"), ActiveDB));
    m_mode = byMode;
    m_gubun = byGubun == 5 ? 0 : byGubun;
    return search(sData);
}

PickAnswer frmClientList::search(const QString& sData)
{
    QString text = sData;
    text.remove(QLatin1Char('\''));
    const ClientQuery q = BuildClientQuery(text, m_mode, m_gubun);
    if (!q.formattedTel.isEmpty()) txtClient->setText(q.formattedTel);

    // OpenDB has told the operator why; the caller then says nothing more.
    RsPtr rs = OpenDB(q.sql, true, q.params);
    if (!rs) return PickRefused;
    const int found = rs->recordCount();

    const auto fill = [&] {
        spClient->loadRecordset(*rs);
        if (found > 0) spClient->setActiveCell(ColName, 1);
    };
    if (q.listAll) {
        fill();
        return found > 0 ? PickList : PickNone;
    }
    if (found == 0) return PickNone;
    if (found == 1) {
        writeTarget(0, NullToStr(rs->value(QStringLiteral("Code"))));
        if (ownSearch()) fill();
        return PickOne;
    }
    fill();
    return PickList;
}

void frmClientList::ownSearchEntered(const QString& text)
{
    search(text);
}

void frmClientList::emptyEnterOnEmptyRow()
{
    // The whole ordinary class, also when the window was opened for wholesale customers.
    m_gubun = 0;
    search(QString());
    txtClient->setFocus();
}

bool frmClientList::rowHoldsRecord(int row) const
{
    return row >= 1 && !spClient->cellText(ColCode, row).trimmed().isEmpty();
}

void frmClientList::writeRow(int row)
{
    writeTarget(0, spClient->cellText(ColCode, row));
}

void frmClientList::listClicked(int row)
{
    txtClient->setText(rowHoldsRecord(row) ? spClient->cellText(ColName, row) : QString());
}
