/*
 * Builds and drives the window every status report shares: buildControls creates the widgets, lays
 * them out, connects them and makes this window the event filter of each child, and InitForm then
 * sets the mode, the class and a today-to-today period before the derived RefreshList rebuilds the
 * list. The hidden txtCusCode holds the code the last counterpart search picked, while txtInput_0
 * shows the name; listFilter reads both, with the period boxes, into a ReportFilter. m_printable,
 * m_filled and the noted period and class describe the list shown: clearList resets them,
 * listFailed blocks the print, and btnGubun_Click reads m_listedClass to tell whether a rebuild
 * took. The print takes the derived rows or the work table, the derived formulas and the frame's
 * totals.
 */
#include "reports/ReportFrame.h"

#include "platform/rows/RowSource.h"

#include "core/DateBoxes.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/PickWindow.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "customers/frmClientList.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/report/Report.h"
#include "platform/shell/BigBlocks.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"
#include "reports/PeriodFiles.h"
#include "reports/ReportLookups.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The totals come after every formula a window sets.
constexpr int kTotalsFormula = 100;

// The form the date boxes and period texts use. Because it is fixed width and zero padded, plain
// text order is date order: "2024-02-28" < "2024-03-01", which btnSearch_Click relies on.
QString todayText()
{
    return shell::today().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Only stores the work table name and the grid's shape. No widget exists until buildControls runs,
// so nothing here may touch one.
ReportFrame::ReportFrame(const QString& workTable, int cols, int minRows, int codeCol)
    : m_workTable(workTable)
    , m_cols(cols)
    , m_minRows(minRows)
    , m_codeCol(codeCol)
{
    setFont(ui::formFont());
    // Every report window is drawn at the same outer size.
    SetFormSize(this, 11730, 8610);
}

// grdList is still null when buildControls never ran, which is why the grid is checked before it
// is touched.
ReportFrame::~ReportFrame()
{
    // The list the grid shows goes now, the window's own already has: what it held is given back.
    if (grdList) letGoOfListRows();
    shell::giveBackFreedMemory();
}

// Only a grid that shows rows from a row source is cut back to the designed count m_minRows; a
// grid filled cell by cell keeps its rows.
void ReportFrame::letGoOfListRows()
{
    if (grdList->hasRowSource()) grdList->setMaxRows(m_minRows);
}

void ReportFrame::buildControls()
{
    frmeInput_0 = new QFrame(this);
    frmeInput_0->setObjectName(QStringLiteral("frmeInput_0"));
    frmeInput_0->setFrameShape(QFrame::Box);
    // One caption per pnlTitle slot: 0 the counterpart, 1 the totals, 2 and 3 the period, 4 the
    // class. The loop runs over pnlTitle.size(), so this array must keep at least that many
    // entries.
    const char* const titles[] = { "판매처(&F1)", "합   계 :", "조회기간", "~", "고객구분" };
    for (int i = 0; i < int(pnlTitle.size()); ++i) {
        auto* title = new QLabel(QString::fromUtf8(titles[i]), this);
        title->setObjectName(QStringLiteral("pnlTitle_%1").arg(i));
        ui::raisePanel(title);
        pnlTitle[size_t(i)] = title;
    }
    txtInput_0 = new QLineEdit(frmeInput_0);
    txtInput_0->setObjectName(QStringLiteral("txtInput_0"));
    ui::fitLineEditTo(txtInput_0, widest::firmName());
    // The mnemonic in caption 0 moves the focus to the name box.
    pnlTitle[0]->setBuddy(txtInput_0);
    txtInput_1 = new ui::MaskEdit(DateBoxMask, frmeInput_0);
    txtInput_1->setObjectName(QStringLiteral("txtInput_1"));
    txtInput_2 = new ui::MaskEdit(DateBoxMask, frmeInput_0);
    txtInput_2->setObjectName(QStringLiteral("txtInput_2"));
    for (QLineEdit* box : { static_cast<QLineEdit*>(txtInput_1), static_cast<QLineEdit*>(txtInput_2) })
        box->setAlignment(Qt::AlignRight);
    // The hidden box holds the code the last search picked. listFilter and hasPendingPick read the
    // counterpart from it rather than from the name shown.
    txtCusCode = new QLineEdit(this);
    txtCusCode->setObjectName(QStringLiteral("txtCusCode"));
    txtCusCode->setVisible(false);
    DropPickWhenTypedOver(txtInput_0, txtCusCode);
    btnSearch = ui::makeButton(frmeInput_0, "btnSearch", QStringLiteral("검  색"));
    btnPrint = ui::makeButton(frmeInput_0, "btnPrint", QStringLiteral("인  쇄"));
    // hint(0) is virtual, so the width follows the window's own counterpart hint. An empty hint
    // still leaves room for one character.
    pnlComment = new QLabel(frmeInput_0);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    // The longest hint stays whole in the row.
    pnlComment->setMinimumWidth(
        pnlComment->fontMetrics().horizontalAdvance(hint(0).isEmpty() ? QStringLiteral("M") : hint(0)) + 8);

    // Left to right: name, period, buttons, and then the hint, which takes whatever width is left
    // over.
    auto* filter = new QHBoxLayout(frmeInput_0);
    filter->setContentsMargins(4, 4, 4, 4);
    filter->addWidget(pnlTitle[0]);
    filter->addWidget(txtInput_0);
    filter->addWidget(pnlTitle[2]);
    filter->addWidget(txtInput_1);
    filter->addWidget(pnlTitle[3]);
    filter->addWidget(txtInput_2);
    filter->addWidget(btnSearch);
    filter->addWidget(btnPrint);
    filter->addWidget(pnlComment, 1);

    btnGubun = ui::makeButton(this, "btnGubun", QStringLiteral("일반고객"));
    // Measured on the other class caption, so the button keeps its width when btnGubun_Click swaps
    // the text.
    btnGubun->setMinimumWidth(btnGubun->fontMetrics().horizontalAdvance(QStringLiteral("도매고객")) + 24);

    // Read-only, m_cols wide and m_minRows high. letGoOfListRows later returns it to this row
    // count.
    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    grdList->setMaxCols(m_cols);
    grdList->setMaxRows(m_minRows);

    // All five boxes are made here. A window hides the ones it does not use, and btnPrint_Click
    // numbers only the visible ones.
    for (int i = 0; i < int(txtSum.size()); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtSum_%1").arg(i));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFocusPolicy(Qt::NoFocus);
        txtSum[size_t(i)] = box;
    }

    // Caption and value pairs in showCustomer's column order: name, phone (right-aligned) and
    // address. The address alone stretches, and each value's minimum width comes from the widest
    // sample text.
    pnlState = new QWidget(this);
    pnlState->setObjectName(QStringLiteral("pnlState"));
    auto* strip = new QHBoxLayout(pnlState);
    strip->setContentsMargins(0, 0, 0, 0);
    const char* const captions[] = { "상호/성명", "전화번호", "주     소" };
    const char* const names[] = { "SSPanel2", "SSPanel3", "SSPanel4" };
    QFont bold = ui::formFont();
    bold.setBold(true);
    const QString widestValue[] = { widest::firmName(), widest::phone(), widest::address() };
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(captions[i]), pnlState);
        caption->setObjectName(QString::fromLatin1(names[i]));
        ui::raisePanel(caption);
        auto* value = new QLabel(pnlState);
        value->setObjectName(QStringLiteral("lblCaption_%1").arg(i));
        value->setFont(bold);
        value->setAutoFillBackground(true);
        QPalette p = value->palette();
        p.setColor(QPalette::Window, QColor(192, 192, 192));
        value->setPalette(p);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(widestValue[i]) + 8);
        if (i == 1) value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblCaption[size_t(i)] = value;
        strip->addWidget(caption);
        strip->addWidget(value, i == 2 ? 1 : 0);
    }

    // placeClassRow shows or hides these two widgets together.
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(pnlTitle[4]);
    classRow->addWidget(btnGubun);
    classRow->addStretch(1);

    // Top to bottom: filter row, class row, the grid (which takes the spare height), the footer of
    // sums and the customer strip.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(3, 3, 3, 3);
    main->addWidget(frmeInput_0);
    main->addLayout(classRow);
    main->addWidget(grdList, 1);
    auto* sums = new grid::GridFooter(grdList, this);
    sums->setObjectName(QStringLiteral("frmeInput_1"));
    main->addWidget(sums);
    main->addWidget(pnlState);

    connect(btnSearch, &QPushButton::clicked, this, &ReportFrame::btnSearch_Click);
    connect(btnPrint, &QPushButton::clicked, this, &ReportFrame::btnPrint_Click);
    connect(btnGubun, &QPushButton::clicked, this, &ReportFrame::btnGubun_Click);
    connect(grdList, &grid::Grid::cellClicked, this, &ReportFrame::grdList_Click);
    // Arrow keys move the active row without a click, so the strip follows each key release as
    // well.
    connect(grdList, &grid::Grid::keyUp, this, [this](int, Qt::KeyboardModifiers) { showCustomer(grdList->activeRow()); });
    connect(grdList, &grid::Grid::focusEntered, this, [this] { pnlComment->clear(); });

    // Each child that exists at this point gets this window as its event filter, so windowKey
    // works wherever the focus is. A widget created after this line is not filtered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Loading starts the work table afresh: rows of an earlier print are gone.
    DropTable(m_workTable);
}

// Any mode other than 0 counts as 1: for example, 2 or -1 both open the sale layout. applyMode
// runs before the class is reset, and the class row appears only in sale mode when WholeFlag is
// set.
void ReportFrame::InitForm(const QString& /*sData*/, int mode)
{
    byMode = mode == 0 ? 0 : 1;
    applyMode();
    if (byMode == 1) {
        byGubun = CuGeneral;
        btnGubun->setText(QStringLiteral("일반고객"));
    }
    placeClassRow(byMode == 1 && WholeFlag);
    txtInput_1->setText(todayText());
    txtInput_2->setText(todayText());
    // Opened again over a name typed and not yet picked, the window lists nobody (its code is empty,
    // which would list everybody) until a search picks the name.
    if (hasPendingPick()) {
        // clearList makes the list printable again, so listFailed must come after it to leave
        // nothing printable.
        clearList();
        listFailed();
        return;
    }
    // The derived rebuild reads the boxes through listFilter.
    RefreshList();
}

// The customer strip follows the mode alone, whatever the class row does.
void ReportFrame::placeClassRow(bool shown)
{
    pnlTitle[4]->setVisible(shown);
    btnGubun->setVisible(shown);
    pnlState->setVisible(byMode == 1);
}

// Indices match filterIndex. Any other index gives no hint.
QString ReportFrame::hint(int index) const
{
    switch (index) {
    case 0:
        return QStringLiteral("상호, 번지, 전화번호 뒤 4자리로 검색하십시오.(전체검색:빈칸)");
    case 1:
        return QStringLiteral("조회기간의 시작일자 입니다.");
    case 2:
        return QStringLiteral("조회기간의 끝일자 입니다.");
    default:
        return QString();
    }
}

bool ReportFrame::isDate(const QString& text)
{
    return IsDateText(text);
}

// Only the date boxes the window shows are checked, so a window that hides the second box checks
// the first alone.
bool ReportFrame::periodTyped()
{
    if (periodOpenWithoutDate()) return true;
    QList<ui::MaskEdit*> shown;
    for (ui::MaskEdit* box : { txtInput_1, txtInput_2 })
        if (!box->isHidden()) shown << box;
    return DatesTyped(shown, MsgNotAPeriod);
}

std::optional<std::vector<PeriodFile>> ReportFrame::periodFiles(const ReportFilter& filter)
{
    return PeriodYearFiles(filter);
}

// The filter carries only the period; mode, class and counterpart keep their defaults. For
// 2023-12-01 ~ 2024-01-31 the two files' cut periods start 2023-12-01 and 2024-01-01, so the
// message names 2023 and 2024 and no connection is given.
DbPtr ReportFrame::periodYearConnection(const QString& first, const QString& last)
{
    ReportFilter period;
    period.first = first;
    period.last = last;
    const std::optional<std::vector<PeriodFile>> files = periodFiles(period);
    if (!files) return nullptr;
    if (files->size() > 1) {
        ShowError(QStringLiteral("조회 기간이 %1년과 %2년에 걸쳐 있습니다. 이 현황은 한 해의 자료 파일만 읽으므로 "
                                 "한 해씩 나누어 조회하십시오.")
                      .arg(files->front().filter.first.left(4), files->back().filter.first.left(4)),
            AppTitle);
        return nullptr;
    }
    return files->front().db;
}

// Text that is not a date gives an empty string, which leaves that side of the period open in a
// ReportFilter.
QString ReportFrame::firstDay() const
{
    return isDate(txtInput_1->text()) ? txtInput_1->text() : QString();
}

QString ReportFrame::lastDay() const
{
    return isDate(txtInput_2->text()) ? txtInput_2->text() : QString();
}

// Any non-blank text in the name box turns the filter on. The code itself comes from txtCusCode,
// so a name with no pick behind it matches nothing.
bool ReportFrame::counterpartFilterOn() const
{
    return !txtInput_0->text().trimmed().isEmpty();
}

ReportFilter ReportFrame::listFilter() const
{
    ReportFilter filter;
    filter.mode = byMode;
    filter.gubun = byGubun;
    filter.codeFilter = counterpartFilterOn();
    // An empty or unreadable code box gives no code. Together with codeFilter set, that filter
    // lists no line.
    filter.code = CounterpartCode(txtCusCode->text());
    filter.first = firstDay();
    filter.last = lastDay();
    return filter;
}

// The rows are let go of first, so maxRows() below already gives the designed count and the
// clearing covers only those rows. The text, fore colour and back colour of every data cell are
// cleared, and then the sums.
void ReportFrame::clearList()
{
    // A list shown from its rows goes with them; the grid keeps its designed rows.
    letGoOfListRows();
    ClearBlock(grdList, 1, 1, m_cols, grdList->maxRows());
    grdList->setBlockForeColor(1, 1, m_cols, grdList->maxRows(), QColor());
    grdList->setBlockBackColor(1, 1, m_cols, grdList->maxRows(), QColor());
    for (QLineEdit* box : txtSum)
        box->clear();
    m_filled = 0;
    m_printable = true;
    noteListedPeriod();
}

// The box texts are stored as typed, not checked. btnGubun_Click compares the noted class with
// byGubun to learn whether a rebuild listed.
void ReportFrame::noteListedPeriod()
{
    m_listedFirst = txtInput_1->text();
    m_listedLast = txtInput_2->text();
    m_listedClass = byGubun;
}

bool ReportFrame::hasPendingPick() const
{
    return PickPending(txtInput_0, txtCusCode);
}

// Returns true when it dealt with a pending name. Each caller then returns at once, so search,
// class or print must be pressed again after the pick.
bool ReportFrame::searchPendingPick()
{
    if (!hasPendingPick()) return false;
    // The list shown is of no name the box shows: it goes, and nothing is printed until a search
    // lists again.
    clearList();
    listFailed();
    txtInput_0->setFocus();
    searchCounterpart();
    return true;
}

// The checks run in order: pending name first, then dates typed, then the period's order, compared
// as text because both are "yyyy-MM-dd".
void ReportFrame::btnSearch_Click()
{
    if (searchPendingPick()) return;
    if (!periodTyped()) return;
    const QString first = txtInput_1->text();
    const QString last = txtInput_2->text();
    if (checksPeriodOrder() && first > last) {
        ui::showMessage(MsgNotAPeriod, AppTitle);
        txtInput_1->setFocus();
        return;
    }
    RefreshList();
}

// The toggle reads the button's caption, not byGubun. m_listedClass changes only through clearList
// or noteListedPeriod, so a rebuild that reached neither leaves the old class noted: showing
// General, a refused search turns Whole back to General. Before any list (nothing noted) the new
// class stays.
void ReportFrame::btnGubun_Click()
{
    if (searchPendingPick()) return;
    if (!periodTyped()) return;
    if (btnGubun->text() == QStringLiteral("일반고객")) {
        btnGubun->setText(QStringLiteral("도매고객"));
        byGubun = CuWhole;
    } else {
        btnGubun->setText(QStringLiteral("일반고객"));
        byGubun = CuGeneral;
    }
    RefreshList();
    // A search refused (a period over two years, say) keeps the list shown: the button names its class.
    if (m_listedClass && *m_listedClass != byGubun) {
        byGubun = *m_listedClass;
        btnGubun->setText(byGubun == CuWhole ? QStringLiteral("도매고객") : QStringLiteral("일반고객"));
    }
}

// Rows come either from the derived printedRows or from writeWorkTable filling the work table on
// the current connection, and the report reads them from there. Then come the derived formulas,
// and the totals are added at index 101 onward.
void ReportFrame::btnPrint_Click()
{
    // The list shown is of the pick the box showed: a name typed over it is searched first.
    if (searchPendingPick()) return;
    // A list a search could not finish is never printed: its page would be a totals line alone.
    if (!m_printable) {
        ui::showMessage(QStringLiteral("조회된 목록이 없습니다. 다시 검색하여 주십시오."), AppTitle);
        return;
    }
    // The shared connection as it is now: the year selector may have moved it since the window loaded.
    const DbPtr db = ActiveDB;
    report::Report report;
    report.setDatabase(db);
    // For example, a work table named T gives the report file T.Rpt in RptFolder.
    report.setReportFileName(RptFolder + QStringLiteral("\\") + m_workTable + QStringLiteral(".Rpt"));
    if (const std::shared_ptr<const rows::RowSource> rows = printedRows()) {
        report.setRows(rows);
    } else {
        // This busy cursor lasts only while the work table is written; a second one covers the run
        // below.
        BusyCursor busy;
        switch (writeWorkTable(db)) {
        case WorkTableWrite::Written:
            break;
        case WorkTableWrite::DeleteFailed:
            ui::showMessage(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
            return;
        case WorkTableWrite::WriteFailed:
            // db may be null here, and then the error shown is empty.
            ShowError(db ? db->lastError().description : QString());
            return;
        }
    }
    // No events run between the fill and the report: a second print or a year change queued
    // meanwhile would run inside this one; the preview has its own loop.
    QMap<int, QString> formulas = reportFormulas();
    // The printed totals are the window's, figure for figure: a sum over the printed columns would
    // lose the fractions the rows print without and the figures the rows do not carry.
    int sum = 0;
    // Numbering counts visible boxes only: with boxes 0 and 2 shown and 1 hidden, box 0 gives
    // sSum1 at 101 and box 2 gives sSum2 at 102. The QMap hands every formula to the report in
    // ascending index order.
    for (QLineEdit* box : txtSum) {
        if (box->isHidden()) continue;
        ++sum;
        formulas.insert(kTotalsFormula + sum,
            formula(QStringLiteral("sSum%1").arg(sum).toLatin1().constData(), PrintedTotal(box->text())));
    }
    for (auto it = formulas.begin(); it != formulas.end(); ++it)
        report.setFormula(it.key(), it.value());
    // Reading the rows back and laying out the pages takes a while on a long list, and straight to
    // the printer so does every page.
    BusyCursor busy;
    report.run();
}

// Text that does not parse as a number is printed exactly as shown, so an empty box prints empty.
QString ReportFrame::PrintedTotal(const QString& shown)
{
    const std::optional<double> value = text::parseNumber(shown);
    return value ? text::formatNumber(*value, QStringLiteral("#,##0.#########")) : shown;
}

// The number is rounded before it is grouped: 2.5 gives "2", 3.5 gives "4" and 1234567.5 gives
// "1,234,568".
QString ReportFrame::sumText(double total)
{
    return text::formatNumber(double(text::roundHalfEven(total)), QStringLiteral("#,##0"));
}

// For example, formula("sSum1", "15,900") gives sSum1 = '15,900'.
QString ReportFrame::formula(const char* name, const QString& value)
{
    return QString::fromLatin1(name) + QStringLiteral(" = '") + value + QStringLiteral("'");
}

// The column clicked does not matter; the code always comes from m_codeCol.
void ReportFrame::grdList_Click(int /*col*/, int row)
{
    showCustomer(row);
}

// Row 0 and below are not data rows and change nothing. A row without a readable code clears the
// strip, while a code with no Customer record leaves the strip as it was.
void ReportFrame::showCustomer(int row)
{
    if (row <= 0) return;
    const std::optional<qint64> code = CounterpartCode(GetCellText(grdList, m_codeCol, row));
    if (!code) {
        for (QLabel* label : lblCaption)
            label->clear();
        return;
    }
    // Addr1 and Addr2 are joined by a space, and a missing part counts as empty text. The three
    // columns fill lblCaption in order.
    RsPtr rs = OpenDB(QStringLiteral("SELECT C_Name, Tel_Home, ifnull(Addr1, '') || ' ' || ifnull(Addr2, '') AS CAddr "
                                     "FROM Customer WHERE Code = ?"),
        true, { *code });
    if (!rs || rs->eof()) return;
    for (int i = 0; i < 3; ++i)
        lblCaption[size_t(i)]->setText(rs->value(i).toString());
}

// The pick list is given txtCusCode as its target and searched with the typed name, the mode and
// searchClass. When it is refused or finds nobody, it is closed and the focus goes back to the
// name box. A single match closes it, while several leave it shown under the box.
void ReportFrame::searchCounterpart()
{
    frmClientList* pop = ui::Forms::get<frmClientList>();
    pop->SetObject(txtCusCode);
    const PickAnswer answer = pop->InitForm(txtInput_0->text(), byMode, searchClass());
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        txtInput_0->setFocus();
        return;
    }
    if (answer == PickNone) {
        ui::Forms::unload<frmClientList>();
        ui::showMessage(byMode == 1 ? QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요.")
                                    : QStringLiteral("검색하고자 하는 구매소가 없습니다. 다시 검색하여 주십시요."),
            AppTitle);
        txtInput_0->setFocus();
        return;
    }
    if (answer == PickOne)
        ui::Forms::unload<frmClientList>();
    else
        pop->ShowUnder(txtInput_0);
    // Once the code box holds a code, the name box is rewritten with that counterpart's name as
    // the current connection has it.
    if (!txtCusCode->text().trimmed().isEmpty()) txtInput_0->setText(FindCustomerOn(ActiveDB, txtCusCode->text()));
    MoveFocus(0);
}

// Same numbering as hint: 0 the name box, 1 and 2 the period boxes, and -1 for any other widget.
int ReportFrame::filterIndex(QObject* watched) const
{
    if (watched == txtInput_0) return 0;
    if (watched == txtInput_1) return 1;
    if (watched == txtInput_2) return 2;
    return -1;
}

// Esc closes the window and F1 goes to the name box. Any other key is left for eventFilter to
// handle.
bool ReportFrame::windowKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        CloseChildWindow(this);
        return true;
    case Qt::Key_F1:
        txtInput_0->setFocus();
        return true;
    default:
        return false;
    }
}

// The name box only loses its hint. A blank date box becomes today.
void ReportFrame::filterLeft(int index)
{
    if (index == 1 || index == 2) {
        // A box left empty asks for today; any other text stays as typed, for the search to refuse.
        ui::MaskEdit* box = index == 1 ? txtInput_1 : txtInput_2;
        if (box->isBlank()) box->setText(todayText());
    }
    pnlComment->clear();
}

// Runs for every child: focus entering a filter box shows its hint, and leaving runs filterLeft.
// Window keys are tried on each key press before any box key, and widgets other than the filter
// boxes get nothing more. A key handled here returns true, so the focused control never sees it.
bool ReportFrame::eventFilter(QObject* watched, QEvent* event)
{
    const int index = filterIndex(watched);
    if (index >= 0 && event->type() == QEvent::FocusIn) pnlComment->setText(hint(index));
    if (index >= 0 && event->type() == QEvent::FocusOut) filterLeft(index);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (windowKey(key)) return true;
    if (index < 0) return QWidget::eventFilter(watched, event);
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // The list pages while the focus stays in the box.
        QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grdList, &copy);
        return true;
    }
    case Qt::Key_Up:
        // Up moves the focus back, and Down moves it on.
        MoveFocus(1);
        return true;
    case Qt::Key_Down:
        MoveFocus(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter searches from the name box and moves on from a date box.
        if (index == 0)
            searchCounterpart();
        else
            MoveFocus(0);
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReportFrame::closeEvent(QCloseEvent* event)
{
    // The work table goes with the window, as buildControls dropped any earlier one.
    DropTable(m_workTable);
    event->accept();
}

// Each show clears the status line. Only the first show inside an MDI frame moves the frame to the
// area's top left and connects activation, so the status is cleared whenever this window becomes
// active again. m_placed keeps that connection from being made twice.
void ReportFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SetStatus(QString());
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || m_placed) return;
    m_placed = true;
    frame->move(0, 0);
    if (QMdiArea* area = frame->mdiArea()) {
        connect(area, &QMdiArea::subWindowActivated, this, [frame](QMdiSubWindow* active) {
            if (active == frame) SetStatus(QString());
        });
    }
}
