/*
 * Builds the delivery reservation view and keeps its list in step with the shared year file.
 * LoadList runs the reservation query on ActiveDB, fills the grid, and records the path it read
 * from and each listed code's stamp; listIsActive, Release and showWrittenRows all rely on those
 * two pieces of state, so a release or a refresh acts only on the reservation as it was listed, in
 * that file. The event filter installed on every child turns F8 into a release and Escape into
 * closing, and moves among the fields on arrows and Enter. After each search the neighbouring
 * years' files are counted, so the operator hears of reservations this list cannot show.
 */
#include "ledger/frmReserve.h"

#include "core/DateBoxes.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/WrittenRows.h"
#include "core/YearFiles.h"
#include "customers/FindCustomer.h"
#include "customers/frmClientList.h"
#include "ledger/ReserveBook.h"
#include "ledger/TradeLine.h"
#include "ledger/frmTradeReserve.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window's outer size in twips, as it was drawn.
namespace reserve {
// Used only by SetFormSize at the end of buildControls, after the layout is complete.
constexpr int kWidth = 9210, kHeight = 8130;
} // namespace reserve

// Indexes txtInput and lblTitle; indexOf returns these values for the three boxes, and the hint
// texts in eventFilter are ordered the same way.
enum Field { InSearch = 0, InFrom = 1, InTo = 2 };

} // namespace

// Order matters: the controls exist before the filter goes onto every child, the first LoadList
// fills m_stamps and m_listedFrom, and only then is the window connected to written-row news,
// whose handler compares against both.
frmReserve::frmReserve()
{
    setWindowTitle(QStringLiteral("배달예약 조회화면"));
    buildControls();
    // Every child gets the filter, the grid and labels included, so F8 and Escape act wherever
    // focus is; indexOf tells the three boxes apart from the rest for the field-only keys.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Form_Load: every pending reservation, the days being empty yet.
    if (ActiveDB) EnsureReserveIndex(*ActiveDB);
    // With no ActiveDB the grid is cleared to one empty row and m_listedFrom stays empty, so
    // listIsActive is false until a later load finds a file.
    LoadList();
    connect(&RowNews::hub(), &RowNews::written, this, &frmReserve::showWrittenRows);
}

// Removes the filters and the grid's connections to this window before its children are destroyed,
// so no event or grid signal calls back into a window that is being torn down.
frmReserve::~frmReserve()
{
    for (QWidget* w : findChildren<QWidget*>())
        w->removeEventFilter(this);
    grdList->disconnect(this);
}

void frmReserve::buildControls()
{
    setFont(ui::formFont());

    txtInput[InSearch] = new QLineEdit(this);
    txtInput[InFrom] = new ui::MaskEdit(DateBoxMask, this);
    txtInput[InTo] = new ui::MaskEdit(DateBoxMask, this);
    // Only three captions for three boxes, the last one null: the last-day box gets no title,
    // which leaves lblTitle[InTo] null, and the "~" label stands between the two days instead.
    const char* const captions[] = { "판매처(&A)", "조회기간", nullptr };
    for (int i = 0; i < 3; ++i) {
        txtInput[size_t(i)]->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        if (!captions[i]) continue;
        auto* title = new QLabel(QString::fromUtf8(captions[i]), this);
        title->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
        ui::raisePanel(title);
        // The buddy lets the title's mnemonic move focus into the search box.
        title->setBuddy(txtInput[size_t(i)]);
        lblTitle[size_t(i)] = title;
    }
    ui::fitLineEditTo(txtInput[InSearch], widest::firmName());
    lblTo = new QLabel(QStringLiteral("~"), this);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    btnSearch = ui::makeButton(this, "btnSearch", QStringLiteral("검  색"));
    // The hidden box the pick window writes the chosen customer's code into (SetObject in
    // PickCustomer), read back once the pick is over.
    txtCusCode = new QLineEdit(this);
    txtCusCode->setObjectName(QStringLiteral("txtCusCode"));
    txtCusCode->hide();

    pnlComment = new QLabel(this);
    pnlComment->setObjectName(QStringLiteral("pnlComment"));
    pnlComment->setFrameShape(QFrame::Panel);
    pnlComment->setFrameShadow(QFrame::Sunken);
    // Wide enough for the longest hint eventFilter puts in the panel, so that hint is not cut off;
    // 12 pixels leave room for the sunken frame.
    pnlComment->setMinimumWidth(pnlComment->fontMetrics().horizontalAdvance(
                                    QStringLiteral("상호, 번지, 전화번호 뒤 4자리로 검색하십시오.(전체검색:빈칸)"))
        + 12);
    pnlComment->setMinimumHeight(pnlComment->fontMetrics().height() + 8);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    grdList->setMaxCols(ColCode);
    // One row from the start, so the grid never shows zero rows before the first load.
    grdList->setMaxRows(1);
    const char* const headers[] = { "상 호 명", "카드번호", "주문일자", "전화번호", "주     소", "예약일자", "코드" };
    const double widths[] = { 14, 10, 10, 12, 24, 10, 0 };
    // Grid columns count from 1 and row 0 holds the headers, so both arrays are read at c - 1;
    // their seven entries match ColCuComp through ColCode, with the code column given no width.
    for (int c = ColCuComp; c <= ColCode; ++c) {
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
        grdList->setColWidth(c, widths[c - 1]);
    }
    // Hidden, yet ShowListRow, Release and showWrittenRows all read a row's reservation code from
    // it.
    grdList->setColHidden(ColCode, true);
    grdList->fitColWidth(ColCuComp, widest::firmName());
    grdList->fitColWidth(ColDealDate, QStringLiteral("0000-00-00"));
    grdList->fitColWidth(ColTel, widest::phone());
    grdList->fitColWidth(ColAddr, widest::address());
    grdList->fitColWidth(ColRDate, QStringLiteral("0000-00-00"));
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraView"));
    auto* view = new QGridLayout(frame);
    const char* const viewCaptions[] = { "거래처명", "카드번호", "전화번호", "약식주소" };
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(viewCaptions[i]), frame);
        caption->setObjectName(QStringLiteral("lblView_%1").arg(i));
        lblView[size_t(i)] = caption;
        auto* value = new QLabel(frame);
        value->setObjectName(QStringLiteral("pnlView_%1").arg(i));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        pnlView[size_t(i)] = value;
    }
    // Panel widths come from the panels' own font; the address panel fits two widest addresses
    // joined by a space, and it spans three grid columns below.
    const QFontMetrics fm(pnlView[0]->font());
    pnlView[0]->setMinimumWidth(fm.horizontalAdvance(widest::firmName()) + 8);
    pnlView[1]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("0000-0000-0000-0000")) + 8);
    pnlView[2]->setMinimumWidth(fm.horizontalAdvance(widest::phone()) + 8);
    pnlView[3]->setMinimumWidth(fm.horizontalAdvance(widest::address() + QStringLiteral(" ") + widest::address()) + 8);
    view->addWidget(lblView[0], 0, 0);
    view->addWidget(pnlView[0], 0, 1);
    view->addWidget(lblView[1], 0, 2);
    view->addWidget(pnlView[1], 0, 3);
    view->addWidget(lblView[2], 1, 0);
    view->addWidget(pnlView[2], 1, 1);
    view->addWidget(lblView[3], 2, 0);
    view->addWidget(pnlView[3], 2, 1, 1, 3);
    view->setColumnStretch(3, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(lblTitle[InSearch]);
    top->addWidget(txtInput[InSearch], 1);
    top->addWidget(lblTitle[InFrom]);
    top->addWidget(txtInput[InFrom]);
    top->addWidget(lblTo);
    top->addWidget(txtInput[InTo]);
    top->addWidget(btnSearch);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addLayout(top);
    main->addWidget(pnlComment);
    main->addWidget(grdList, 1);
    main->addWidget(frame);
    grdList->setMinimumHeight(200);
    // Called after everything is laid out, so the size is applied to the finished form.
    SetFormSize(this, reserve::kWidth, reserve::kHeight);

    setTabOrder(txtInput[InSearch], txtInput[InFrom]);
    setTabOrder(txtInput[InFrom], txtInput[InTo]);
    setTabOrder(txtInput[InTo], btnSearch);
    setTabOrder(btnSearch, grdList);

    connect(btnSearch, &QPushButton::clicked, this, &frmReserve::btnSearch_Click);
    // Only keys that move the cursor redraw the panels below, after the grid has moved to its new
    // active row; other keys leave them as they are.
    connect(grdList, &grid::Grid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            ShowListRow(grdList->activeRow());
    });
    // A click shows that row below and points the hint line at F8, the key that releases it.
    connect(grdList, &grid::Grid::cellClicked, this, [this](int, int row) {
        ShowListRow(row);
        pnlComment->setText(QStringLiteral("[F8:판매화면으로 등록]"));
    });
}

void frmReserve::InitForm()
{
    // Unlike the constructor's load with both days empty, this one shows today's deliveries only.
    const QString today = shell::today().toString(StoredDateFormat);
    txtInput[InFrom]->setText(today);
    txtInput[InTo]->setText(today);
    LoadList();
    sayOtherYearsReservations();
    txtInput[InSearch]->setFocus();
}

void frmReserve::sayOtherYearsReservations()
{
    // A reservation stays in the year file it was taken in until it is delivered: the carry-over
    // leaves it there. The list and its release work on the file the program works in, so one taken
    // in the year before (or, worked in an older year, the year after) for the days searched is not
    // in it; the operator is told where they are rather than shown a list that looks complete.
    const std::optional<int> worked = YearOf(ActiveDB);
    // No year can be read from the file being worked in: there is no neighbour to look in, and
    // nothing is said.
    if (!worked) return;
    // Built from the same boxes as LoadList's query, so each neighbour's count is what the list
    // would show had it been read from that file.
    const ReserveQuery q = BuildReserveViewList(
        txtInput[InSearch]->text(), ReserveDate(txtInput[InFrom]->text()), ReserveDate(txtInput[InTo]->text()));
    QStringList elsewhere;
    // Working in 2024, for example, the 2023 and 2025 files are checked; a file that cannot be
    // opened is skipped without a word, and its refusal text goes unused.
    for (const int year : { *worked - 1, *worked + 1 }) {
        QString refusal;
        const DbPtr db = OpenNeighbourYear(YearFilePath(year), &refusal);
        if (!db) continue;
        // The list query is wrapped as a subquery with its own parameters, so its rows are counted
        // without being read.
        const QVariant count = db->scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(q.sql), q.params);
        // One piece per year that has any: 3 found in 2023 and none in 2025 gives a single piece
        // naming 2023 and 3.
        if (count.toLongLong() > 0) elsewhere << QStringLiteral("%1년 자료 파일에 %2건").arg(year).arg(count.toLongLong());
    }
    if (elsewhere.isEmpty()) return;
    ui::showMessage(QStringLiteral("이 목록은 지금 작업 중인 %1년 자료 파일의 배달예약만 보여 줍니다. 조회한 예약이 %2 더 "
                                   "있습니다. 그 예약은 판매 등록 화면의 연도를 그 해로 바꾼 뒤 조회하십시오.")
                        .arg(*worked)
                        .arg(elsewhere.join(QStringLiteral(", "))),
        AppTitle);
}

void frmReserve::LoadList()
{
    // Repainting is held off while the grid is refilled and turned back on once the cursor is
    // placed.
    grdList->setUpdatesEnabled(false);
    const ReserveQuery q = BuildReserveViewList(
        txtInput[InSearch]->text(), ReserveDate(txtInput[InFrom]->text()), ReserveDate(txtInput[InTo]->text()));
    RsPtr rs = ActiveDB ? OpenDB(q.sql, true, q.params) : RsPtr();
    // Recorded with every load, even as an empty path when no file is open, because listIsActive
    // compares against this to tell whether the listed codes still name rows of ActiveDB.
    m_listedFrom = ActiveDB ? ActiveDB->path() : QString();
    const int rows = rs ? rs->recordCount() : 0;
    m_stamps.clear();
    if (rs) {
        // At least one grid row is kept even when the query finds nothing; that row stays empty
        // and ShowListRow treats it as no reservation.
        grdList->loadRecordset(*rs, std::max(rows, 1), ColCode);
        for (int r = 0; r < rows; ++r) {
            rs->move(r);
            // Field ColCode - 1 is the reservation code shown in the hidden column; the field
            // after it is kept only here, as that code's stamp for Release and showWrittenRows.
            m_stamps.insert(rs->value(ColCode - 1).toString(), rs->value(ColCode).toLongLong());
        }
    } else {
        grdList->clearSheet();
        grdList->setMaxRows(1);
    }
    // The cursor goes to the first row, and the panels show it or are cleared when it is the empty
    // row.
    SpreadGoCell(grdList, ColCuComp, 1);
    grdList->setUpdatesEnabled(true);
    ShowListRow(1);
}

void frmReserve::ShowListRow(int row)
{
    // Row 0 is the header row and negative rows mean no row; neither changes the panels.
    if (row <= 0) return;
    // A row with no code is the empty row left when nothing was found: the panels are blanked
    // rather than left showing a reservation that is no longer listed.
    if (GetCellText(grdList, ColCode, row).trimmed().isEmpty()) {
        for (QLabel* panel : pnlView)
            panel->clear();
        return;
    }
    pnlView[0]->setText(GetCellText(grdList, ColCuComp, row));
    // ColCuName is the column headed card number, matching the second panel's caption.
    pnlView[1]->setText(GetCellText(grdList, ColCuName, row));
    pnlView[2]->setText(GetCellText(grdList, ColTel, row));
    pnlView[3]->setText(GetCellText(grdList, ColAddr, row));
}

void frmReserve::showWrittenRows(const WrittenRows& rows)
{
    // The list is read again only for a write to Trade on this same connection while the list
    // still belongs to it, and only when ListedReservationsChanged finds the stored reservations
    // differ from m_stamps; any other news leaves the list and its cursor where they are.
    if (!listIsActive() || !rows.isOn(ActiveDB.get()) || !rows.touches(QStringLiteral("Trade"))
        || !ListedReservationsChanged(*ActiveDB, m_stamps))
        return;
    // The code under the cursor is taken before the reload; when that code is gone afterwards, the
    // cursor stays on row 1 where LoadList put it.
    const QString code = GetCellText(grdList, ColCode, grdList->activeRow()).trimmed();
    LoadList();
    for (int row = 1; row <= grdList->maxRows() && !code.isEmpty(); ++row) {
        if (GetCellText(grdList, ColCode, row).trimmed() != code) continue;
        SpreadGoCell(grdList, ColCuComp, row);
        ShowListRow(row);
        break;
    }
}

void frmReserve::btnSearch_Click()
{
    // An empty box leaves that side of the period open; any other text must be a day.
    if (!DatesTyped({ static_cast<ui::MaskEdit*>(txtInput[InFrom]), static_cast<ui::MaskEdit*>(txtInput[InTo]) }, MsgNotAPeriod, true)) return;
    LoadList();
    // The neighbouring files are counted with every search, after the list shows the worked file's
    // share.
    sayOtherYearsReservations();
}

void frmReserve::PickCustomer()
{
    frmClientList* pop = ui::Forms::get<frmClientList>();
    pop->SetObject(txtCusCode);
    // The search text goes to the pick window, and its answer decides whether it stays open; the 1
    // and 0 are passed as they stand.
    PickAnswer answer = pop->InitForm(txtInput[InSearch]->text(), 1, 0);
    if (answer == PickRefused) {
        ui::Forms::unload<frmClientList>();
        txtInput[InSearch]->setFocus();
        return;
    }
    // Nobody matched: the whole list of ordinary customers to choose from.
    if (answer == PickNone) answer = pop->InitForm(QString(), 1, 0);
    // Only a list to choose from keeps the pick window open under the search box; any other answer
    // closes it.
    if (answer == PickList)
        pop->ShowUnder(txtInput[InSearch]);
    else
        ui::Forms::unload<frmClientList>();
    // When a code was picked, the search box takes the name found for it in the worked file; with
    // none picked, the typed text stays.
    const QString code = txtCusCode->text().trimmed();
    if (!code.isEmpty()) txtInput[InSearch]->setText(FindCustomerOn(ActiveDB, code));
    // Focus moves on whatever the pick window answered.
    MoveFocus(0);
}

void frmReserve::Release()
{
    const QString code = GetCellText(grdList, ColCode, grdList->activeRow()).trimmed();
    // The empty row has no code, so there is nothing to release.
    if (code.isEmpty()) return;
    const std::optional<qint32> number = CodeOf(code);
    // Only a row still waiting is released: one released or deleted elsewhere meanwhile stays as it
    // is, and a code listed from another year's file names another row here.
    const auto stamp = m_stamps.constFind(code);
    const RowStamp listed { number.value_or(0),
        stamp == m_stamps.constEnd() ? std::nullopt : std::optional<qint64>(*stamp) };
    // -1 stands for a list read from another file or a code CodeOf cannot read: nothing is written
    // and the failure message below is shown.
    const int released = listIsActive() && number ? ReleaseReservation(*ActiveDB, listed) : -1;
    if (released == ReserveChangedElsewhere) {
        // Changed or deleted at another desk since it was listed: the list shows what is stored by
        // the time the operator reads why.
        LoadList();
        ui::showMessage(MsgChangedElsewhere, AppTitle);
        return;
    }
    // Any result other than exactly one row released counts as a failure, reported through
    // ReserveFailureText.
    if (released != 1) {
        ui::showMessage(ReserveFailureText(released, QStringLiteral("데이터 삽입 중 오류발생")), AppTitle);
        return;
    }
    ShowTimedMessage(QStringLiteral("예약항목을 판매등록 하였습니다!"), 200);
    // Read again so the released reservation leaves the list and m_stamps holds only rows still
    // waiting.
    LoadList();
}

bool frmReserve::listIsActive() const
{
    // The sales entry's year list may have moved the shared connection to another year's file since.
    return ActiveDB && !m_listedFrom.isEmpty() && QFileInfo(ActiveDB->path()) == QFileInfo(m_listedFrom);
}

int frmReserve::indexOf(const QObject* watched) const
{
    for (int i = 0; i < 3; ++i)
        if (txtInput[size_t(i)] == watched) return i;
    // -1 for the grid and every other child the filter watches.
    return -1;
}

bool frmReserve::eventFilter(QObject* watched, QEvent* event)
{
    const int index = indexOf(watched);
    if (event->type() == QEvent::FocusIn && index >= 0) {
        pnlComment->clear();
        const char* const hints[] = { "상호, 번지, 전화번호 뒤 4자리로 검색하십시오.(전체검색:빈칸)",
            "조회기간의 시작일자 입니다.", "조회기간의 끝일자 입니다." };
        pnlComment->setText(QString::fromUtf8(hints[index]));
    }
    if (event->type() == QEvent::FocusOut && index >= 0) pnlComment->clear();
    // Focus in and out are passed on as well: only key presses can be taken here.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape and F8 act from any child, the grid included, ahead of the field keys below.
    switch (key) {
    case Qt::Key_Escape:
        CloseChildWindow(this);
        return true;
    case Qt::Key_F8:
        Release();
        return true;
    default:
        break;
    }
    // The remaining keys belong to the three boxes only; keys in the grid and elsewhere go on
    // untouched.
    if (index < 0) return QWidget::eventFilter(watched, event);
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // The list moves by a page while the typing stays in the field.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grdList, &press);
        ShowListRow(grdList->activeRow());
        return true;
    }
    case Qt::Key_Down:
        // MoveFocus(0) goes to the next field and MoveFocus(1) to the previous one, as the Up key
        // below uses it.
        MoveFocus(0);
        return true;
    case Qt::Key_Up:
        MoveFocus(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the search box opens the pick window; in the two date boxes it only moves on.
        if (index == InSearch)
            PickCustomer();
        else
            MoveFocus(0);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool frmReserve::event(QEvent* event)
{
    // The status line is cleared whenever this window comes forward.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) SetStatus(QString());
    // Placed at the top-left of the MDI area once; m_placed is set only when the window sits in an
    // MDI frame, so a show outside one tries again next time.
    if (event->type() == QEvent::Show && !m_placed) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            frame->move(0, 0);
            m_placed = true;
        }
    }
    return QWidget::event(event);
}

void frmReserve::closeEvent(QCloseEvent* event)
{
    // Released reservations leave the entry's list too.
    if (auto* entry = qobject_cast<frmTradeReserve*>(ui::Forms::find(ui::Forms::windowName<frmTradeReserve>())))
        entry->Refresh_Sheet(entry->shownClass());
    SetStatus(QString());
    event->accept();
}
