/*
 * Runs the tax-invoice window, which has two tabs. Tab 0 lists candidate invoices that
 * LoadCandidates builds from the sales of each year file in the period, and tab 1 lists the issued
 * invoices that LoadRegister reads from the TaxRegister opened in Form_Load. Rows are ticked by
 * double-click, by block selection or by ChkAll. btnPrint_Click then runs PrintTaxInvoices, which
 * calls RecordAndReadRow for each ticked row and prints two copies on a page; a candidate is
 * recorded in the register before its page is drawn. m_candidates runs parallel to the candidate
 * rows, m_loaded keeps the conditions of the last candidate load, and m_listedStamps keeps the
 * stamp of each listed serial for deletion. m_busy, held by PrintRun, shuts out a second print,
 * the manual entry and closing while a run lasts.
 */
#include "documents/FrmTax.h"

#include "core/DateBoxes.h"
#include "core/FrmMargin.h"
#include "core/FrmMsg.h"
#include "core/GridHelpers.h"
#include "core/PickWindow.h"
#include "core/PrintOptions.h"
#include "core/SingleRow.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/frmPrinter.h"
#include "documents/FrmNewAcount.h"
#include "platform/grid/Grid.h"
#include "platform/print/LinePrinter.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"
#include "stock/frmOilList.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Rows the grid starts with on the candidate tab; LoadCandidates goes back to this count on each
// load and adds rows when more candidates are listed.
constexpr int kDesignedRows = 500;

// The same text FrmNewAcount puts back when it hides; it is set again on every show and on every
// focus change inside this window.
const QString kStatus = QStringLiteral(
    "[전체보기:ESC]  [신규등록:F2]  [삭제:F4]  [약식 집계:F5]  [결재내역조회:F8]  [항목,내역 이동:↑.↓]");

QString todayText()
{
    return shell::today().toString(StoredDateFormat);
}

namespace tax_local {
// Unlike the yield in FrmNewAcount, this one processes user input too; during a print run PrintRun
// keeps the window disabled, so keystrokes and clicks do not reach its controls.
void yieldToEvents()
{
    QApplication::processEvents();
}
} // namespace tax_local

// For the length of a print run: the hourglass, and the window's controls out of reach of the
// operator while the run yields to the event loop.
class PrintRun
{
public:
    // m_busy is the flag that btnPrint_Click, OpenManualEntry and closeEvent check, so a second
    // print, the manual entry and closing all wait until the destructor clears it.
    PrintRun(QWidget* window, bool& busy)
        : m_window(window)
        , m_busy(busy)
    {
        m_busy = true;
        m_window->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Undone in reverse order when the scope of the run ends.
    ~PrintRun()
    {
        QApplication::restoreOverrideCursor();
        m_window->setEnabled(true);
        m_busy = false;
    }
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

private:
    QWidget* m_window;
    bool& m_busy;
};

// Zero shows as "0" because the grouping format would leave it blank; a space follows every
// figure.
QString sumPanelText(qint64 value)
{
    return (value == 0 ? QStringLiteral("0") : text::formatNumber(double(value), QStringLiteral("#,###,###")))
        + QLatin1Char(' ');
}

} // namespace

FrmTax::FrmTax()
{
    setWindowTitle(QStringLiteral("세금계산서 발행"));
    // Closing leaves the object alive rather than deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    // Every child that buildControls made passes through eventFilter, which sets the status line
    // and the hints on focus and handles the keys of the date and oil boxes.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    Form_Load();
}

FrmTax::~FrmTax() = default;

void FrmTax::buildControls()
{
    setFont(ui::formFont());

    tabSection = new QTabBar(this);
    tabSection->setObjectName(QStringLiteral("tabSection"));
    tabSection->addTab(QStringLiteral(" 계산서 발행"));
    tabSection->addTab(QStringLiteral(" 재발행 "));

    auto* dates = new QHBoxLayout;
    auto* lblDate = new QLabel(QStringLiteral("검색일자"), this);
    ui::raisePanel(lblDate);
    dates->addWidget(lblDate);
    for (int i = 0; i < 2; ++i) {
        txtDate[size_t(i)] = new ui::MaskEdit(DateBoxMask, this);
        txtDate[size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        dates->addWidget(txtDate[size_t(i)]);
        if (i == 0) dates->addWidget(new QLabel(QStringLiteral("~"), this));
    }
    auto* lblOil = new QLabel(QStringLiteral("유종검색"), this);
    ui::raisePanel(lblOil);
    txtOil = new QLineEdit(this);
    txtOil->setObjectName(QStringLiteral("txtOil"));
    ui::fitLineEditTo(txtOil, widest::oilName());
    txtOCode = new QLineEdit(this);
    txtOCode->setObjectName(QStringLiteral("txtOCode"));
    txtOCode->hide();
    DropPickWhenTypedOver(txtOil, txtOCode);
    dates->addWidget(lblOil);
    dates->addWidget(txtOil);
    dates->addStretch(1);

    fraSection = new QGroupBox(QStringLiteral("검색구분"), this);
    fraSection->setObjectName(QStringLiteral("fraSection"));
    auto* sectionBox = new QHBoxLayout(fraSection);
    auto* sectionGroup = new QButtonGroup(this);
    // Button 0 is the monthly grouping and button 1 the period grouping; the index becomes
    // m_groupMode through OptSection_Click.
    const QString sections[] = { QStringLiteral("월별"), QStringLiteral("기간별") };
    for (int i = 0; i < 2; ++i) {
        OptSection[size_t(i)] = new QRadioButton(sections[i], fraSection);
        OptSection[size_t(i)]->setObjectName(QStringLiteral("OptSection_%1").arg(i));
        sectionGroup->addButton(OptSection[size_t(i)], i);
        sectionBox->addWidget(OptSection[size_t(i)]);
    }
    OptSection[0]->setChecked(true);
    chkgun = new QCheckBox(QStringLiteral("단가별"), this);
    chkgun->setObjectName(QStringLiteral("chkgun"));
    // When checked, grouping by unit price overrides both section buttons, which is why Form_Load
    // disables them.
    chkgun->setChecked(true);
    sectionBox->addWidget(chkgun);

    auto* taxBox = new QGroupBox(this);
    auto* taxLayout = new QHBoxLayout(taxBox);
    auto* receiptBox = new QGroupBox(QStringLiteral("발행구분"), this);
    auto* receiptLayout = new QHBoxLayout(receiptBox);
    const QString gubun[] = { QStringLiteral("영수"), QStringLiteral("청구"), QStringLiteral("부가세포함"),
        QStringLiteral("부과세별도") };
    auto* receiptGroup = new QButtonGroup(this);
    auto* taxGroup = new QButtonGroup(this);
    // Buttons 0 and 1 share the receipt group and buttons 2 and 3 the tax group, so one button of
    // each pair is chosen; ChkVat clears the tax pair while it is ticked.
    for (int i = 0; i < 4; ++i) {
        OptGubun[size_t(i)] = new QRadioButton(gubun[i], i < 2 ? receiptBox : taxBox);
        OptGubun[size_t(i)]->setObjectName(QStringLiteral("OptGubun_%1").arg(i));
        (i < 2 ? receiptGroup : taxGroup)->addButton(OptGubun[size_t(i)], i);
        (i < 2 ? receiptLayout : taxLayout)->addWidget(OptGubun[size_t(i)]);
    }
    OptGubun[0]->setChecked(true);
    OptGubun[2]->setChecked(true);
    ChkVat = new QCheckBox(QStringLiteral("면세적용"), taxBox);
    ChkVat->setObjectName(QStringLiteral("ChkVat"));
    taxLayout->addWidget(ChkVat);
    ChkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    ChkAll->setObjectName(QStringLiteral("ChkAll"));

    auto* options = new QHBoxLayout;
    options->addWidget(fraSection);
    options->addWidget(taxBox);
    options->addWidget(receiptBox);
    options->addWidget(ChkAll);
    options->addStretch(1);

    btnFind = ui::makeButton(this, "btnFind", QStringLiteral("검색(&F)"));
    btnPrint = ui::makeButton(this, "btnPrint", QStringLiteral("인쇄(&P)"));
    btnPrinter = ui::makeButton(this, "btnPrinter", QStringLiteral("프린터설정(&R)"));
    btnSet = ui::makeButton(this, "btnSet", QStringLiteral("여백설정(&S)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("종료(&X)"));
    auto* buttons = new QHBoxLayout;
    auto* lblSeq = new QLabel(QStringLiteral("일련번호"), this);
    ui::raisePanel(lblSeq);
    pnlSeq = new QLabel(this);
    pnlSeq->setObjectName(QStringLiteral("pnlSeq"));
    pnlSeq->setFrameShape(QFrame::Panel);
    pnlSeq->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-000")) + 8);
    buttons->addWidget(lblSeq);
    buttons->addWidget(pnlSeq);
    buttons->addStretch(1);
    for (QPushButton* b : { btnFind, btnPrint, btnPrinter, btnSet, btnExit })
        buttons->addWidget(b);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setMaxCols(ColSeq);
    grdList->setMaxRows(kDesignedRows);
    // One header per column from ColIssue, which is 1, to ColSeq; the headers must follow the
    // column order.
    const char* const headers[] = { "발행일자", "거래일자", "매  출  처", "유 량", "단 가", "공급가액", "부 가 세",
        "합   계", "품  목", "발행", "일련번호", "거래처코드", "순번" };
    for (int c = ColIssue; c <= ColSeq; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grdList->setNumberFormat(ColQuant, grid::NumberFormat { 0, true });
    grdList->setNumberFormat(ColCost, grid::NumberFormat { 2, true });
    for (int c : { ColSupply, ColVat, ColTotal })
        grdList->setNumberFormat(c, grid::NumberFormat { 0, true, -2147483648.0, 2147483647.0 });
    grdList->setColumnMaxLength(ColIssue, 10);
    // Only the issue date is the operator's to change.
    grdList->setEditable(true);
    for (int c = ColDeal; c <= ColSeq; ++c)
        grdList->setColumnLocked(c, true);
    grdList->fitColWidth(ColIssue, QStringLiteral("0000-00-00"));
    grdList->fitColWidth(ColDeal, QStringLiteral("0000-00-00"));
    grdList->fitColWidth(ColName, widest::firmName());
    grdList->fitColWidth(ColQuant, widest::quantity());
    grdList->fitColWidth(ColCost, widest::price());
    for (int c : { ColSupply, ColVat, ColTotal })
        grdList->fitColWidth(c, QStringLiteral("-2,147,483,648"));
    grdList->fitColWidth(ColItem, widest::oilName() + QStringLiteral("외 999건"));
    grdList->fitColWidth(ColTick, QStringLiteral("0"));
    grdList->fitColWidth(ColSerial, QStringLiteral("0000-000"));
    // The customer code and the sequence stay hidden but are still read: the customer code marks a
    // listed row and names the buyer.
    grdList->setColHidden(ColCuCode, true);
    grdList->setColHidden(ColSeq, true);
    grdList->setMinimumWidth(std::min(grdList->widthForColumns(), 1200));

    pnlCount = new QLabel(this);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    pnlCount->setFrameShape(QFrame::Panel);
    pnlCount->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("발행된 건수 : 99999건")) + 8);
    auto* lblSum = new QLabel(QStringLiteral("<  합       계  >"), this);
    ui::raisePanel(lblSum);
    auto* sums = new QHBoxLayout;
    sums->addWidget(pnlCount);
    sums->addStretch(1);
    sums->addWidget(lblSum);
    for (int i = 0; i < 3; ++i) {
        pnlSum[size_t(i)] = new QLabel(this);
        pnlSum[size_t(i)]->setObjectName(QStringLiteral("pnlSum_%1").arg(i));
        pnlSum[size_t(i)]->setFrameShape(QFrame::Panel);
        pnlSum[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pnlSum[size_t(i)]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-999,999,999,999 ")) + 8);
        sums->addWidget(pnlSum[size_t(i)]);
    }

    pnlFunction = new QLabel(this);
    pnlFunction->setObjectName(QStringLiteral("pnlFunction"));
    pnlFunction->setFrameShape(QFrame::Panel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(tabSection);
    main->addLayout(dates);
    main->addLayout(options);
    main->addLayout(buttons);
    main->addWidget(grdList, 1);
    main->addLayout(sums);
    main->addWidget(pnlFunction);
    resize(1000, 600);

    const QList<QWidget*> order { tabSection, txtDate[0], txtDate[1], txtOil, OptSection[0], OptSection[1], chkgun,
        OptGubun[2], OptGubun[3], ChkVat, OptGubun[0], OptGubun[1], ChkAll, btnFind, btnPrint, btnPrinter, btnSet,
        btnExit, grdList };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(tabSection, &QTabBar::currentChanged, this, &FrmTax::tabSection_Click);
    connect(chkgun, &QCheckBox::clicked, this, &FrmTax::chkgun_Click);
    connect(ChkVat, &QCheckBox::clicked, this, &FrmTax::ChkVat_Click);
    connect(ChkAll, &QCheckBox::clicked, this, &FrmTax::ChkAll_Click);
    for (int i = 0; i < 4; ++i)
        connect(OptGubun[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptGubun_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(OptSection[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptSection_Click(i); });
    connect(grdList, &grid::Grid::cellDoubleClicked, this, &FrmTax::grdList_DblClick);
    connect(grdList, &grid::Grid::blockSelected, this, &FrmTax::grdList_BlockSelected);
    connect(grdList, &grid::Grid::focusEntered, this, [this] { ShowHint(grdList); });
    // F2 opens the manual entry from the grid too; Delete removes an issued invoice only on the
    // register tab, and only while no cell is being edited.
    connect(grdList, &grid::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool* consume) {
        if (key == Qt::Key_Delete && currentTab() == 1 && !grdList->isEditing()) {
            *consume = true;
            DeleteCurrentInvoice();
        } else if (key == Qt::Key_F2) {
            *consume = true;
            OpenManualEntry();
        }
    });
    connect(btnFind, &QPushButton::clicked, this, &FrmTax::btnFind_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FrmTax::btnPrint_Click);
    connect(btnPrinter, &QPushButton::clicked, this, &FrmTax::btnPrinter_Click);
    connect(btnSet, &QPushButton::clicked, this, &FrmTax::btnSet_Click);
    connect(btnExit, &QPushButton::clicked, this, &FrmTax::btnExit_Click);
}

void FrmTax::Form_Load()
{
    dao::Error error;
    // Opened once, here; when the open fails m_register stays null, and LoadRegister and
    // DeleteCurrentInvoice then report an object-not-set error.
    m_register = TaxRegister::open(&error);
    if (!m_register)
        ui::showMessage(QStringLiteral("오류번호 : %1 오류내용 : %2").arg(error.number).arg(error.description), AppTitle);
    // The grouping by unit price starts ticked.
    OptSection[0]->setEnabled(false);
    OptSection[1]->setEnabled(false);
}

void FrmTax::InitForm(quint8 byGubun)
{
    // The search period runs from the first day of this month to today.
    txtDate[0]->setText(shell::today().toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-01"));
    txtDate[1]->setText(todayText());
    // A second call keeps the grouping and the receipt word the option buttons show.
    m_groupMode = OptSection[1]->isChecked() ? 1 : 0;
    m_receiptWord = OptGubun[1]->isChecked() ? QStringLiteral("청구") : QStringLiteral("영수");
    // Only byGubun 1 reloads; any other value just resets the dates and the supplier.
    if (byGubun == 1) LoadCandidates();

    // The supplier block printed on each invoice comes from the single User row; with no row it
    // stays empty. The address is the two address lines joined by a space.
    m_supplier = {};
    RsPtr user = OpenDB(SingleRowSql(QStringLiteral("User")), true);
    if (user && !user->eof()) {
        const auto text = [&](const char* name) { return user->value(QString::fromLatin1(name)).toString(); };
        m_supplier.Regist = text("Regist");
        m_supplier.Company = text("Company");
        m_supplier.Name = text("Name");
        m_supplier.Address = text("Addr1") + QLatin1Char(' ') + text("Addr2");
        m_supplier.Conditions = text("Conditions");
        m_supplier.Item = text("Item");
    }
}

int FrmTax::currentTab() const
{
    return tabSection->currentIndex();
}

bool FrmTax::isTicked(int row) const
{
    return grdList->cellText(ColTick, row) == QLatin1String("1");
}

// Exempt takes precedence over both tax options; an empty result is what LoadCandidates treats as
// an amount it cannot list.
std::optional<VatSplit> FrmTax::Split(qint64 amount) const
{
    if (ChkVat->isChecked()) return SplitVat(amount, VatMode::Exempt);
    // The register's stored total already holds the tax, whichever option it was issued under.
    if (OptGubun[2]->isChecked() || currentTab() == 1) return SplitVat(amount, VatMode::Included);
    return SplitVat(amount, VatMode::OnTop);
}

void FrmTax::ShowError(const dao::Error& error)
{
    ui::showMessage(QStringLiteral("오류번호 : %1\r\n오류내용 : %2").arg(error.number).arg(error.description),
        QStringLiteral("오류 발생"));
}

void FrmTax::ShowTotals(const QString& countText, int count, qint64 supply, qint64 tax, qint64 total)
{
    pnlCount->setText(countText + QString::number(count) + QStringLiteral("건"));
    pnlSum[0]->setText(sumPanelText(supply));
    pnlSum[1]->setText(sumPanelText(tax));
    pnlSum[2]->setText(sumPanelText(total));
}

void FrmTax::LoadCandidates()
{
    // Rebuilds the candidate tab from scratch; every early return still runs finish, so the count,
    // the sums and ChkAll match the emptied grid.
    m_candidateCount = 0;
    m_candidates.clear();
    ClearSheet(grdList);
    grdList->setMaxRows(kDesignedRows);
    SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), grdList->maxRows(), PlainRowColor);

    const QString start = txtDate[0]->text();
    const QString last = txtDate[1]->text();
    qint64 supply = 0, tax = 0, total = 0;
    const auto finish = [&] {
        ShowTotals(QStringLiteral("거래 건수 : "), m_candidateCount, supply, tax, total);
        SyncChkAll();
    };
    if (!IsDateText(start) || !IsDateText(last)) {
        finish();
        ui::showMessage(MsgNotADate, AppTitle);
        return;
    }
    CandidateConditions conditions;
    // The unit-price box takes precedence over the section buttons; m_groupMode 1 means by period,
    // anything else by month.
    conditions.grouping = chkgun->isChecked() ? TaxGrouping::ByUnitPrice
        : m_groupMode == 1                    ? TaxGrouping::ByPeriod
                                              : TaxGrouping::ByMonth;
    conditions.startDate = start;
    conditions.lastDate = last;
    // An oil typed over since its pick lists neither that oil nor every oil: it is searched first.
    if (searchPendingOil()) {
        finish();
        return;
    }
    // A blank code gives 0 through QString::toInt.
    conditions.oilFilter = txtOCode->text().trimmed().toInt();

    // Each year file the period lies in gives the candidates of its own days: an invoice never holds
    // lines of two years, nor names a month its lines are not in.
    QString refusal;
    const auto files = PeriodYearFiles(start, last, &refusal);
    if (!files) {
        finish();
        ui::showMessage(refusal, AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    QList<TaxSource> found;
    // Any file that fails ends the load before a single row is written, so the grid never shows
    // part of a period.
    for (const PeriodYearFile& file : *files) {
        CandidateConditions own = conditions;
        own.startDate = file.first;
        own.lastDate = file.last;
        QList<TaxCandidate> read;
        dao::Error error;
        if (!LoadTaxCandidates(file.db, own, &read, &error)) {
            finish();
            ShowError(YearFileRefusal(error, file.path));
            // YearFileRefusal turns the read error into a message that names the file.
            return;
        }
        for (const TaxCandidate& t : read)
            found.append(TaxSource { file.path, own, t });
    }
    // Recorded only after every file was read: RecordAndReadRow records with these conditions, not
    // with whatever the options show later.
    m_loaded = conditions;
    const QString today = todayText();
    int row = 0;
    QList<TaxCandidate> refused;
    for (const TaxSource& source : found) {
        const TaxCandidate& t = source.candidate;
        const auto split = Split(t.amount);
        // Listed, such an amount could be neither shown whole nor recorded; the rest are listed.
        if (!split) {
            refused.append(t);
            continue;
        }
        ++row;
        // A period with more than 500 candidates grows the grid one row at a time.
        if (row > grdList->maxRows()) grdList->setMaxRows(row);
        grdList->setCellText(ColIssue, row, today);
        grdList->setCellText(
            ColDeal, row, conditions.grouping == TaxGrouping::ByMonth ? t.month : source.conditions.startDate.left(7));
        grdList->setCellText(ColName, row, t.cuComp.toString());
        grdList->setCellValue(ColSupply, row, split->supply);
        grdList->setCellValue(ColVat, row, split->tax);
        grdList->setCellValue(ColTotal, row, split->total);
        grdList->setCellText(ColItem, row, CandidateItemText(t, conditions.grouping));
        grdList->setCellText(ColCuCode, row, QString::number(t.cuCode));
        if (conditions.grouping == TaxGrouping::ByUnitPrice) {
            grdList->setCellValue(ColQuant, row, t.quantity);
            grdList->setCellValue(ColCost, row, t.cost.toDouble());
        }
        supply += split->supply;
        tax += split->tax;
        total += split->total;
        // m_candidates gains an entry only for a listed row, so row r always matches
        // m_candidates[r - 1].
        m_candidates.append(source);
        m_candidateCount = row;
    }
    SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), grdList->maxRows(), PlainRowColor);
    finish();
    // Refused candidates are reported after the list is shown; the others stay listed.
    if (!refused.isEmpty())
        ui::showMessage(UnstorableCandidatesText(refused), AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
}

void FrmTax::LoadRegister()
{
    m_registerCount = 0;
    m_listedStamps.clear();
    ClearSheet(grdList);
    qint64 supply = 0, tax = 0, total = 0;
    // The unit-price box chooses the register's view, which also decides whether quantity and cost
    // are shown.
    RsPtr rs = m_register ? m_register->ListRegister(chkgun->isChecked()) : nullptr;
    if (!rs) {
        grdList->setMaxRows(0);
        ShowTotals(QStringLiteral("발행된 건수 : "), 0, 0, 0, 0);
        SyncChkAll();
        ShowError(m_register ? m_register->lastError()
                             : dao::Error { dao::ErrObjectNotSet,
                                   QStringLiteral("Object variable or With block variable not set"), {} });
        return;
    }
    const bool byUnitPrice = chkgun->isChecked();
    // The grid gets exactly as many rows as the register returned.
    grdList->setMaxRows(rs->recordCount());
    SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), grdList->maxRows(), PlainRowColor);
    int row = 0;
    // An issued invoice is listed and re-printed with the amounts it was issued with, whatever the
    // tax option is today.
    for (; !rs->eof(); rs->moveNext()) {
        // Columns are read by position: 0 to 2 the issue date, deal date and name, 3 to 5 the
        // amounts, 6 the item, 7 the serial, 8 the customer code, 9 the cost, 10 the quantity and
        // 11 the stamp.
        const qint64 saleKum = rs->value(3).toLongLong();
        const qint64 vatKum = rs->value(4).toLongLong();
        const qint64 sumKum = rs->value(5).toLongLong();
        ++row;
        grdList->setCellText(ColIssue, row, rs->value(0).toString());
        grdList->setCellText(ColDeal, row, rs->value(1).toString());
        grdList->setCellText(ColName, row, rs->value(2).toString());
        grdList->setCellValue(ColSupply, row, saleKum);
        grdList->setCellValue(ColVat, row, vatKum);
        grdList->setCellValue(ColTotal, row, sumKum);
        grdList->setCellText(ColItem, row, rs->value(6).toString());
        grdList->setCellText(ColSerial, row, rs->value(7).toString());
        grdList->setCellText(ColCuCode, row, rs->value(8).toString());
        // The stamp read with each serial is handed back on delete, so DeleteTaxInvoice can
        // compare the row with what was listed.
        m_listedStamps.insert(rs->value(7).toString(), rs->value(11).toLongLong());
        if (byUnitPrice) {
            grdList->setCellValue(ColQuant, row, rs->value(10).toDouble());
            grdList->setCellValue(ColCost, row, rs->value(9).toDouble());
        }
        supply += saleKum;
        tax += vatKum;
        total += sumKum;
        m_registerCount = row;
    }
    ShowTotals(QStringLiteral("발행된 건수 : "), m_registerCount, supply, tax, total);
    SyncChkAll();
}

void FrmTax::ReloadCurrent()
{
    if (currentTab() == 0)
        LoadCandidates();
    else
        LoadRegister();
}

QString FrmTax::OilNameByCode(qint32 code)
{
    RsPtr rs = OpenDB(QStringLiteral("SELECT Name FROM Oil WHERE Code = ?"), true, { code });
    if (!rs || rs->eof()) return {};
    return rs->value(0).toString();
}

PickAnswer FrmTax::SearchOil()
{
    auto* pick = ui::Forms::get<frmOilList>();
    pick->SetObject(PickTarget(txtOCode));
    const PickAnswer answer = pick->InitForm(txtOil->text(), 0);
    switch (answer) {
    case PickOne:
        ui::Forms::unload<frmOilList>();
        break;
    case PickList:
        pick->ShowUnder(txtOil);
        break;
    default:
        break;
    }
    // A code set by the pick, now or earlier, rewrites the name from the Oil table; an empty code
    // leaves the typed text as it is.
    if (!txtOCode->text().isEmpty()) txtOil->setText(OilNameByCode(txtOCode->text().toInt()));
    return answer;
}

bool FrmTax::searchPendingOil()
{
    // False means no search was made and the caller goes on; true means the caller stops and waits
    // for the operator to act again.
    if (!PickPending(txtOil, txtOCode)) return false;
    txtOil->setFocus();
    if (SearchOil() == PickNone) ui::showMessage(QStringLiteral("검색된 석유가 없습니다."), AppTitle);
    return true;
}

void FrmTax::SetTick(int row, bool ticked, const QColor& untickedColor)
{
    // Unticked is stored as an empty cell, while ChkAll_Click writes "0"; isTicked compares only
    // with "1", so it treats both as unticked.
    grdList->setCellText(ColTick, row, ticked ? QStringLiteral("1") : QString());
    SetBlockBackColor(grdList, 1, row, grdList->maxCols(), row, ticked ? PrintTickedRowColor : untickedColor);
}

void FrmTax::grdList_DblClick(int, int row)
{
    // Rows without a customer code are the blank rows past the list, and they cannot be ticked.
    if (row < 1 || grdList->cellText(ColCuCode, row).isEmpty()) return;
    SetTick(row, !isTicked(row), PlainRowColor);
}

void FrmTax::grdList_BlockSelected(int col, int row, int col2, int row2)
{
    // Clearing ChkAll by hand and running its handler unticks every listed row before the block is
    // toggled.
    if (ChkAll->isChecked()) {
        ChkAll->setChecked(false);
        ChkAll_Click();
    }
    const QColor background = palette().color(QPalette::Active, QPalette::Window);
    for (int r = std::min(row, row2); r <= std::max(row, row2); ++r) {
        if (r < 1 || grdList->cellText(ColCuCode, r).isEmpty()) continue;
        // Each row in the block flips its own tick, so ticked rows inside a dragged range become
        // unticked.
        SetTick(r, !isTicked(r), background);
    }
    // The current cell moves to the bottom-right corner of the block.
    SpreadGoCell(grdList, std::max(col, col2), std::max(row, row2));
}

void FrmTax::ChkAll_Click()
{
    // Only the listed rows of the current tab are touched.
    const int n = currentTab() == 0 ? m_candidateCount : m_registerCount;
    const bool on = ChkAll->isChecked();
    for (int row = 1; row <= n; ++row) {
        grdList->setCellText(ColTick, row, on ? QStringLiteral("1") : QStringLiteral("0"));
        SetBlockBackColor(grdList, 1, row, grdList->maxCols(), row, on ? PrintTickedRowColor : PlainRowColor);
    }
}

void FrmTax::DeleteCurrentInvoice()
{
    const int row = grdList->activeRow();
    const QString serial = row >= 1 ? grdList->cellText(ColSerial, row) : QString();
    // Only register rows carry a serial, so candidate rows and blank rows are ignored.
    if (serial.isEmpty()) return;
    SetBlockBackColor(grdList, 1, row, grdList->maxCols(), row, DeletingRowColor);
    if (ui::showMessage(QStringLiteral("선택하신 세금계산서 내역을 삭제하시겠습니까?"),
            QStringLiteral("세금계산서 내역 삭제"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
        == ui::Answer::Yes) {
        QString unreopened;
        const auto stamp = m_listedStamps.constFind(serial);
        // A serial that is not in m_listedStamps is passed with no stamp.
        const RowStamp listed { serial,
            stamp == m_listedStamps.constEnd() ? std::nullopt : std::optional<qint64>(*stamp) };
        if (m_register && m_register->DeleteTaxInvoice(listed, &unreopened)) {
            // A non-empty unreopened path is shown with a warning, while the deletion itself is
            // still reported as done.
            if (!unreopened.isEmpty())
                ui::showMessage(QStringLiteral("세금계산서 내역을 삭제했습니다.\r\n"
                                               "아래 파일이 없어 거래 내역의 발행 표시를 되돌리지 못했습니다.\r\n")
                                    + QDir::toNativeSeparators(unreopened),
                    AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
            else
                ShowTimedMessage(QStringLiteral("세금계산서 내역을 삭제했습니다."), 2000);
            grdList->setFocus();
        } else if (m_register && m_register->changedElsewhere()) {
            ui::showMessage(MsgChangedElsewhere, AppTitle);
        } else {
            ShowError(m_register ? m_register->lastError()
                                 : dao::Error { dao::ErrObjectNotSet,
                                       QStringLiteral("Object variable or With block variable not set"), {} });
        }
    }
    // Whatever the answer, the row loses its highlight and the register is listed again; the
    // yields let the repaint happen without taking user input.
    SetBlockBackColor(grdList, 1, row, grdList->maxCols(), row, PlainRowColor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LoadRegister();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmTax::tabSection_Click(int index)
{
    const bool candidates = index == 0;
    // The grouping and the oil filter shape only the candidates; 단가별 also chooses the register's
    // view, so it stays within reach on both tabs.
    OptSection[0]->setEnabled(candidates && !chkgun->isChecked());
    OptSection[1]->setEnabled(candidates && !chkgun->isChecked());
    txtOil->setEnabled(candidates);
    if (candidates)
        LoadCandidates();
    else
        LoadRegister();
}

void FrmTax::chkgun_Click()
{
    const bool byUnitPrice = chkgun->isChecked();
    OptSection[0]->setEnabled(!byUnitPrice && currentTab() == 0);
    OptSection[1]->setEnabled(!byUnitPrice && currentTab() == 0);
    // btnFind_Click reloads the tab on show and moves the focus to the grid.
    btnFind_Click();
}

void FrmTax::ChkVat_Click()
{
    // Both tax options off while exempt: the group may then hold no choice.
    auto* group = OptGubun[2]->group();
    // An exclusive group ignores setChecked(false) on its checked button, so exclusivity is lifted
    // for the change and restored afterwards.
    group->setExclusive(false);
    if (ChkVat->isChecked()) {
        OptGubun[2]->setChecked(false);
        OptGubun[3]->setChecked(false);
    } else {
        // Leaving exempt always returns to tax included, whatever was chosen before.
        OptGubun[2]->setChecked(true);
        OptGubun[3]->setChecked(false);
    }
    group->setExclusive(true);
    OptGubun[2]->setEnabled(!ChkVat->isChecked());
    OptGubun[3]->setEnabled(!ChkVat->isChecked());
    // The split depends on these options, so the tab on show is listed again.
    ReloadCurrent();
}

void FrmTax::OptGubun_Click(int)
{
    // Only OptGubun[0] decides the word; a click on a tax button keeps the word and still reloads
    // with the new split.
    m_receiptWord = OptGubun[0]->isChecked() ? QStringLiteral("영수") : QStringLiteral("청구");
    ReloadCurrent();
}

void FrmTax::OptSection_Click(int index)
{
    m_groupMode = index;
    LoadCandidates();
}

void FrmTax::btnFind_Click()
{
    ReloadCurrent();
    grdList->setFocus();
}

void FrmTax::btnPrint_Click()
{
    // m_busy stays set for the whole run, held by PrintRun.
    if (m_busy) return;
    // The candidates listed are of the oil the box showed: a name typed over it is searched first.
    if (currentTab() == 0 && searchPendingOil()) return;
    const int count = currentTab() == 0 ? m_candidateCount : m_registerCount;
    bool any = false;
    for (int row = 1; row <= count && !any; ++row)
        any = isTicked(row);
    if (!any) {
        ui::showMessage(QStringLiteral("세금계산서를 발행할 내역을 먼저 지정하세요."), AppTitle);
        grdList->setFocus();
        return;
    }
    FrmMsg* paper = ui::Forms::get<FrmMsg>();
    paper->InitForm2(PrintKindTaxInvoice, QStringLiteral("세금계산서 발행"), QStringLiteral("세금계산서 발행"),
        QStringLiteral("잉크젯(레이저)(&L)"), QStringLiteral("인쇄취소(&C)"));
    ui::runModal(paper);
    // MsgChoice 0 from the paper dialog ends the print here, with nothing recorded or printed.
    if (MsgChoice == 0) return;

    {
        const PrintRun run(this, m_busy);
        // The printer choice and page setup for tax invoices happen inside PrintRun, with the
        // window already disabled.
        SelectPrinterFor(PrintKindSection(PrintKindTaxInvoice));
        InitPrinterPage();
        const PrintOffsets offsets = DocumentOffsets(PrintKindTaxInvoice);
        // TopLines is shared printing state; the left offset is kept in m_left for the two copies.
        TopLines = qint16(offsets.top);
        m_left = int(offsets.left);
        PrintTaxInvoices();
        // The printer chosen before the run is put back whether or not the run succeeded.
        RestoreSavedPrinter();
        tax_local::yieldToEvents();
        // Whatever the run recorded leaves the candidates, a refused invoice or not; what stays ticked
        // was not printed and stays ticked for another try.
        if (currentTab() == 0) {
            // The rows still ticked after the run are those not printed; their sources are kept
            // because LoadCandidates rebuilds the rows.
            QList<TaxSource> retry;
            for (int row = 1; row <= m_candidateCount && row <= m_candidates.size(); ++row)
                if (isTicked(row)) retry << m_candidates[row - 1];
            LoadCandidates();
            const auto same = [](const TaxSource& x, const TaxSource& y) {
                const TaxCandidate& a = x.candidate;
                const TaxCandidate& b = y.candidate;
                // A candidate counts as the same when its year file, month, customer, oil and unit
                // price all match.
                return x.ledgerPath == y.ledgerPath && a.month == b.month && a.cuCode == b.cuCode && a.oCode == b.oCode
                    && a.cost == b.cost;
            };
            for (int row = 1; row <= m_candidateCount && row <= m_candidates.size(); ++row) {
                const TaxSource& listed = m_candidates[row - 1];
                if (std::any_of(retry.cbegin(), retry.cend(), [&](const TaxSource& t) { return same(t, listed); }))
                    SetTick(row, true, PlainRowColor);
            }
        }
        SyncChkAll();
        tax_local::yieldToEvents();
    }
    grdList->setFocus();
}

void FrmTax::SyncChkAll()
{
    const int count = currentTab() == 0 ? m_candidateCount : m_registerCount;
    // An empty tab leaves ChkAll unchecked.
    bool all = count > 0;
    for (int row = 1; row <= count && all; ++row)
        all = isTicked(row);
    // Set without a click: the rows already are as it says.
    ChkAll->setChecked(all);
}

// Each invoice of the first tab is recorded before its page is drawn, so a page never shows a serial
// the register does not hold; the first failure, told once, ends the run and the job with the pages
// of the invoices recorded so far.
bool FrmTax::PrintTaxInvoices()
{
    print::LinePrinter& printer = print::printer();
    const auto printError = [&] {
        const print::Error& e = printer.lastError();
        ShowError(dao::Error { e.number ? e.number : print::ErrPrinter, e.description, {} });
    };
    // A printer or PDF folder that cannot take the job is known before anything is recorded.
    if (!printer.startDoc()) {
        printError();
        printer.killDoc();
        return false;
    }
    const bool firstTab = currentTab() == 0;
    const int count = firstTab ? m_candidateCount : m_registerCount;
    bool ok = true;
    for (int row = 1; row <= count; ++row) {
        if (!isTicked(row)) continue;
        // A row that cannot be recorded or read stops the run; its message was already shown, and
        // the pages made so far are still ended as a job below.
        const auto sheet = RecordAndReadRow(row, firstTab);
        if (!sheet) {
            ok = false;
            break;
        }
        // Two copies, 0 and 1, go on one page, both at the left offset from the margin settings.
        PrintTaxInvoiceCopy(*sheet, 0, m_left);
        tax_local::yieldToEvents();
        tax_local::yieldToEvents();
        PrintTaxInvoiceCopy(*sheet, 1, m_left);
        printer.newPage();
        if (printer.lastError().isSet()) {
            printError();
            printer.killDoc();
            return false;
        }
        // Only a printed row loses its tick, so btnPrint_Click finds the unprinted rows still
        // ticked.
        SetTick(row, false, PlainRowColor);
    }
    if (!printer.endDoc()) {
        // A run already stopped by a row has shown its message, so a failed end then adds none.
        if (ok) printError();
        printer.killDoc();
        return false;
    }
    // After a full run every ticked row has been unticked, so ChkAll no longer says all.
    if (ok && ChkAll->isChecked()) ChkAll->setChecked(false);
    return ok;
}

// The values of a ticked row, with its buyer; on the first tab the invoice is recorded first and its
// serial and deal date are the register's. Nothing, after its message, when the row cannot be printed.
std::optional<TaxInvoiceSheet> FrmTax::RecordAndReadRow(int row, bool firstTab)
{
    TaxInvoiceSheet sheet;
    sheet.issueDate = grdList->cellText(ColIssue, row).trimmed();
    sheet.dealDate = grdList->cellText(ColDeal, row).trimmed();
    // The issue date is the one cell the operator edits, so it is checked before anything else; a
    // blank or half-typed date stops the row.
    if (!IsDateText(sheet.issueDate)) {
        ui::showMessage(MsgNotADate, AppTitle);
        return std::nullopt;
    }
    tax_local::yieldToEvents();
    // Blank cells read as 0.
    sheet.quantity = grdList->cellValue(ColQuant, row).value_or(0);
    sheet.cost = grdList->cellValue(ColCost, row).value_or(0);
    sheet.supply = qint32(grdList->cellValue(ColSupply, row).value_or(0));
    sheet.vat = qint32(grdList->cellValue(ColVat, row).value_or(0));
    sheet.item = grdList->cellText(ColItem, row);
    sheet.receiptWord = m_receiptWord;
    sheet.supplier = m_supplier;
    sheet.grouping = chkgun->isChecked() ? TaxGrouping::ByUnitPrice
        : m_groupMode == 1                ? TaxGrouping::ByPeriod
                                          : TaxGrouping::ByMonth;

    // The buyer is the one the year file of the invoice's lines knows: a customer new in one year is
    // in no other. A reprint reads as the invoice did when it was issued, whatever the options show now.
    QString linesFile;
    if (firstTab) {
        // m_loaded holds the grouping the list was made with, which the candidate's figures and
        // item text follow.
        sheet.grouping = m_loaded.grouping;
        if (row <= m_candidates.size()) linesFile = m_candidates[row - 1].ledgerPath;
    } else if (m_register) {
        const auto form = m_register->IssuedFormOf(grdList->cellText(ColSerial, row));
        if (!form) {
            ShowError(m_register->lastError());
            return std::nullopt;
        }
        // An invoice with no stored grouping keeps the one taken from the current options.
        if (form->grouping) sheet.grouping = *form->grouping;
        if (sheet.grouping == TaxGrouping::ByUnitPrice) {
            sheet.cost = form->cost;
            sheet.quantity = form->quantity;
        }
        // A year file gone since leaves the buyer as the shared connection knows it.
        if (!form->ledgerFile.isEmpty()) {
            // The stored file name is looked up in DBFolder without regard to case.
            const QString path = dao::resolvePathNoCase(JoinPath(DBFolder, form->ledgerFile));
            if (QFileInfo(path).isFile()) linesFile = path;
        }
    }
    DbPtr yearFile;
    // YearFileToRead is tried only when ActiveDB is set and a file was found; a failure there
    // stops the row, while no file at all means the shared connection is used.
    if (!linesFile.isEmpty() && ActiveDB) {
        QString refusal;
        yearFile = YearFileToRead(linesFile, &refusal);
        if (!yearFile) {
            ui::showMessage(refusal.isEmpty() ? QStringLiteral("%1 파일이 없습니다.").arg(QFileInfo(linesFile).fileName())
                                              : refusal,
                AppTitle);
            return std::nullopt;
        }
    }
    dao::Error error;
    const auto buyer = ReadTaxBuyer(grdList->cellText(ColCuCode, row), &error, yearFile);
    if (!buyer) {
        ShowError(error);
        return std::nullopt;
    }
    sheet.buyer = *buyer;
    // who is the code, followed by the name when there is one, for the messages below.
    QString who = grdList->cellText(ColCuCode, row).trimmed();
    if (!buyer->C_Name.isEmpty()) who += QLatin1Char(' ') + buyer->C_Name;

    // A figure that would not print whole is known before anything is recorded.
    const QString unfit = TaxInvoiceUnfit(sheet);
    if (!unfit.isEmpty()) {
        ui::showMessage(QStringLiteral("숫자가 칸에 다 들어가지 않아 세금계산서를 발행하지 않았습니다.\r\n매출처 : %1\r\n%2")
                            .arg(who, unfit),
            AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        return std::nullopt;
    }

    if (firstTab) {
        const TaxSource source = m_candidates.value(row - 1);
        TaxInvoice invoice;
        invoice.IssueDate = sheet.issueDate;
        invoice.DealDate = sheet.dealDate;
        invoice.CuCode = source.candidate.cuCode;
        invoice.CuName = buyer->C_Name;
        invoice.SaleKum = sheet.supply;
        invoice.VatKum = sheet.vat;
        // Summed in 64 bits and narrowed to qint32: with supply 2,000,000,000 and VAT 200,000,000
        // the total 2,200,000,000 does not survive the narrowing, fits is false, and the row stops
        // with the first reason text.
        const qint64 total = qint64(sheet.supply) + sheet.vat;
        invoice.SumKum = qint32(total);
        invoice.DealList = sheet.item;
        if (m_loaded.grouping == TaxGrouping::ByUnitPrice) {
            invoice.Cost = source.candidate.cost.toDouble();
            invoice.Quant = source.candidate.quantity;
        }
        // m_candidates.value gives an empty source for a row past the list; the size check in fits
        // stops such a row.
        const bool fits = total == invoice.SumKum && row <= m_candidates.size();
        // RecordTaxInvoice fills in invoice, and the serial and deal date it leaves there are what
        // the printed sheet then shows.
        if (!fits || !m_register || !m_register->RecordTaxInvoice(invoice, source)) {
            const QString reason = !fits ? QStringLiteral("금액이 너무 큽니다.")
                : m_register            ? m_register->lastError().description
                                        : QString();
            ui::showMessage(
                QStringLiteral("세금계산서 내역을 저장하는 중 오류가 발생했습니다.\r\n매출처 : %1\r\n%2").arg(who, reason),
                AppTitle);
            return std::nullopt;
        }
        sheet.serial = invoice.SeqNum;
        sheet.dealDate = invoice.DealDate;
    } else {
        // A reprint keeps the serial already listed.
        sheet.serial = grdList->cellText(ColSerial, row);
    }
    tax_local::yieldToEvents();
    return sheet;
}

void FrmTax::DrawText(double cX1, double cY1, const QString& sText, const QColor& lColor, qint16 cWidth, bool bBold)
{
    DrawTaxText(cX1, cY1, sText, lColor, cWidth, bBold);
}

void FrmTax::btnPrinter_Click()
{
    frmPrinter* dialog = ui::Forms::get<frmPrinter>();
    dialog->InitForm(PrintKindTaxInvoice);
    ui::runModal(dialog);
}

void FrmTax::btnSet_Click()
{
    FrmMargin* dialog = ui::Forms::get<FrmMargin>();
    dialog->InitForm(PrintKindTaxInvoice);
    ui::runModal(dialog);
}

void FrmTax::OpenManualEntry()
{
    if (m_busy) return;
    FrmNewAcount* entry = ui::Forms::get<FrmNewAcount>();
    // Both dates are today, the deal date uses the full-date mask and the lines start empty; the
    // window is unloaded after it closes.
    entry->InitForm(QString(), todayText(), todayText(), QString(), 1, true);
    ui::runModal(entry);
    ui::Forms::unload<FrmNewAcount>();
}

void FrmTax::btnExit_Click()
{
    CloseChildWindow(this);
}

void FrmTax::ShowHint(QObject* watched)
{
    if (watched == txtDate[0])
        pnlFunction->setText(QStringLiteral("  검색 시작일을 입력하세요."));
    else if (watched == txtDate[1])
        pnlFunction->setText(QStringLiteral("  검색 마지막일을 입력하세요."));
    else if (watched == grdList)
        pnlFunction->setText(QStringLiteral("  발행일자를 변경할 수 있습니다."));
}

void FrmTax::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        // The MDI frame around this widget, if there is one, moves to the top-left corner on the
        // first show.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->move(0, 0);
        grdList->setFocus();
    }
    SetStatus(kStatus);
}

void FrmTax::closeEvent(QCloseEvent* event)
{
    // Closing during a print run is refused; PrintRun keeps the window disabled until the run
    // ends.
    if (m_busy) {
        event->ignore();
        return;
    }
    m_register.reset();
    event->accept();
}

bool FrmTax::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        SetStatus(kStatus);
        ShowHint(watched);
        // The oil box always starts in Hangul mode and selects its text once the pending events
        // have run.
        if (watched == txtOil) {
            SetHangulMode(true);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            txtOil->selectAll();
        }
    }
    // Emptying the oil name also drops its picked code, so the next load does not read the old
    // code.
    if (event->type() == QEvent::FocusOut && watched == txtOil && txtOil->text().isEmpty()) txtOCode->clear();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = ui::isEnterKey(key);
    // F2 on the grid arrives through its keyDown signal; this branch covers the tab bar and the
    // date boxes.
    if (key == Qt::Key_F2 && (watched == tabSection || watched == txtDate[0] || watched == txtDate[1])) {
        OpenManualEntry();
        return true;
    }
    if (watched == txtDate[0] || watched == txtDate[1]) {
        if (enter || key == Qt::Key_Down || key == Qt::Key_Up) {
            KeyToTab(key);
            return true;
        }
    }
    if (watched == txtOil) {
        if (enter) {
            SearchOil();
            // After the search, the focus moves on through MoveFocus whether or not an oil was
            // found.
            MoveFocus(0);
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            KeyToTab(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
