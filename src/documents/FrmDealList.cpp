/*
 * Lists sale lines from the Trade table over a chosen period, narrowed by customer, oil and
 * vehicle picks, and lets the user tick which lines go on printed statements. LoadStatementList
 * reads every year file the period spans into m_lines, fills the grid one column at a time, and
 * mirrors the selection into m_store so that every listed line starts ticked. SetTick,
 * ChkAll_Click and block selection then add or remove one line or all of them, and a row's tick
 * changes only when the store agreed. btnPrint_Click hands the store, the year files, the supplier
 * read in InitForm and the VAT mode to the statement printers. Each search box pairs a visible
 * name with a hidden code box that a pick window fills, and an empty code means no filter.
 */
#include "documents/FrmDealList.h"

#include "core/DateBoxes.h"
#include "core/FrmMargin.h"
#include "core/FrmMsg.h"
#include "core/GridHelpers.h"
#include "core/PickWindow.h"
#include "core/PrintOptions.h"
#include "core/SingleRow.h"
#include "core/TextHelpers.h"
#include "core/WindowHelpers.h"
#include "core/YearFiles.h"
#include "core/frmPrinter.h"
#include "customers/FindCustomer.h"
#include "customers/frmClientList.h"
#include "platform/dao/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/text/SharedTexts.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"
#include "stock/frmChargeList.h"
#include "stock/frmNewCharge.h"
#include "stock/frmOilList.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Shown by storeFailed whenever the store refuses an add, a remove, a store-all or a clear.
const QString kStoreFailed = QStringLiteral("거래명세표 데이터 지정 중 오류가 발생했습니다.");
// Used both as the settings section for the left margin and as the key SelectPrinterFor chooses
// the printer by.
const QString kSection = QStringLiteral("거래명세표");

// Formats a sum of SaleKum values with digit grouping for pnlSum; used by ShowTotal and by finish
// for non-zero totals.
QString totalText(qint64 total)
{
    return text::formatNumber(double(total), QStringLiteral("#,###,###"));
}

// Sets the override cursor for the scope it lives in and restores it in the destructor, so early
// returns still restore it; copying is deleted so each set is undone exactly once.
class WaitCursor
{
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Builds every control, makes this form the event filter of each child so eventFilter sees their
// focus and key events, and then runs Form_Load. Closing does not delete the form, so closeEvent
// is where the store is dropped.
FrmDealList::FrmDealList()
{
    setWindowTitle(QStringLiteral("거래명세표 발행"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    // Only widgets created by buildControls get the filter; a child added later would not be
    // watched.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    Form_Load();
}

FrmDealList::~FrmDealList()
{
    // The store is released before RemoveDealDB, so its file is removed after the object using it
    // is gone.
    m_store.reset();
    RemoveDealDB();
}

void FrmDealList::buildControls()
{
    setFont(ui::formFont());

    // Makes a raised caption label parented to the form.
    const auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        ui::raisePanel(l);
        return l;
    };
    // Makes a named line edit sized to fit the given widest sample; an empty sample keeps the
    // default width, as the hidden code boxes use.
    const auto box = [this](const char* name, const QString& widest) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        if (!widest.isEmpty()) ui::fitLineEditTo(b, widest);
        return b;
    };
    txtName = box("txtName", widest::firmName());
    txtOil = box("txtOil", widest::oilName());
    txtCarNum = box("txtCarNum", widest::vehicle());
    txtCode = box("txtCode", {});
    txtOCode = box("txtOCode", {});
    txtCCode = box("txtCCode", {});
    // The code boxes carry the picked customer, oil and vehicle codes that LoadStatementList
    // filters on; they are never shown.
    for (QLineEdit* hidden : { txtCode, txtOCode, txtCCode })
        hidden->hide();
    // An empty code lists every customer, oil or vehicle: a name typed over its pick must not.
    DropPickWhenTypedOver(txtName, txtCode);
    DropPickWhenTypedOver(txtOil, txtOCode);
    DropPickWhenTypedOver(txtCarNum, txtCCode);
    btnFind = ui::makeButton(this, "btnFind", QStringLiteral("검색(&F)"));
    btnPrint = ui::makeButton(this, "btnPrint", QStringLiteral("인쇄(&P)"));
    btnExit = ui::makeButton(this, "btnExit", QStringLiteral("종료(&X)"));
    auto* search = new QHBoxLayout;
    search->addWidget(label(QStringLiteral("거래처검색")));
    search->addWidget(txtName);
    search->addWidget(label(QStringLiteral("유종검색")));
    search->addWidget(txtOil);
    search->addWidget(label(QStringLiteral("차량검색")));
    search->addWidget(txtCarNum);
    search->addStretch(1);
    for (QPushButton* b : { btnFind, btnPrint, btnExit })
        search->addWidget(b);

    btnMode = ui::makeButton(this, "btnMode", QStringLiteral("일반고객"));
    // Sized for the longer of the two captions btnMode_Click switches between, so toggling does
    // not resize the button.
    btnMode->setMinimumWidth(btnMode->fontMetrics().horizontalAdvance(QStringLiteral("도매고객")) + 24);
    auto* second = new QHBoxLayout;
    second->addWidget(btnMode);
    second->addWidget(label(QStringLiteral("검색일자")));
    // txtDate[0] is the period's first day and txtDate[1] its last, with a tilde label between
    // them.
    for (int i = 0; i < 2; ++i) {
        txtDate[size_t(i)] = new ui::MaskEdit(DateBoxMask, this);
        txtDate[size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        second->addWidget(txtDate[size_t(i)]);
        if (i == 0) second->addWidget(new QLabel(QStringLiteral("~"), this));
    }
    second->addWidget(new QLabel(QStringLiteral("VAT :"), this));
    auto* vatGroup = new QButtonGroup(this);
    const QString vat[] = { QStringLiteral("포함"), QStringLiteral("별도") };
    // The two VAT choices share one exclusive group with ids 0 and 1; vatMode reads them, and the
    // first is checked by default.
    for (int i = 0; i < 2; ++i) {
        OptGubun[size_t(i)] = new QRadioButton(vat[i], this);
        OptGubun[size_t(i)]->setObjectName(QStringLiteral("OptGubun_%1").arg(i));
        vatGroup->addButton(OptGubun[size_t(i)], i);
        second->addWidget(OptGubun[size_t(i)]);
    }
    OptGubun[0]->setChecked(true);
    ChkVat = new QCheckBox(QStringLiteral("면세"), this);
    ChkVat->setObjectName(QStringLiteral("ChkVat"));
    ChkAll = new QCheckBox(QStringLiteral("전체"), this);
    ChkAll->setObjectName(QStringLiteral("ChkAll"));
    second->addWidget(ChkVat);
    second->addWidget(ChkAll);
    second->addStretch(1);
    btnSet = ui::makeButton(this, "btnSet", QStringLiteral("여백설정(&S)"));
    btnPrinter = ui::makeButton(this, "btnPrinter", QStringLiteral("프린터설정(&R)"));
    second->addWidget(btnSet);
    second->addWidget(btnPrinter);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    // Columns run from ColDate to ColCharge and are numbered from 1, which is why each header is
    // taken at index c - 1; row 0 holds the headers and the list starts with no rows.
    grdList->setMaxCols(ColCharge);
    grdList->setMaxRows(0);
    const char* const headers[] = { "일자", "거래처명", "석유명", "규격", "수량", "단가", "판매금액", "발행", "일자",
        "매출처코드", "석유코드", "코  드", "차번호" };
    // Thirteen header texts, one per column from ColDate to ColCharge.
    for (int c = ColDate; c <= ColCharge; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grdList->setNumberFormat(ColQuant, grid::NumberFormat { 2, true, -9999999999.0, 9999999999.0 });
    grdList->setNumberFormat(ColCost, grid::NumberFormat { 2, true });
    grdList->setNumberFormat(ColAmount, grid::NumberFormat { 0, true, -9999999999999.0, 9999999999999.0 });
    grdList->setEditable(false);
    grdList->fitColWidth(ColDate, QStringLiteral("0000-00-00"));
    grdList->fitColWidth(ColName, widest::firmName());
    grdList->fitColWidth(ColOil, widest::oilName());
    grdList->setColWidth(ColNorm, 10.12);
    grdList->fitColWidth(ColQuant, widest::quantity());
    grdList->fitColWidth(ColCost, widest::price());
    grdList->fitColWidth(ColAmount, QStringLiteral("-2,147,483,648"));
    grdList->fitColWidth(ColTick, QStringLiteral("발행"));
    // The hidden columns hold each row's full date, customer, oil and line codes and vehicle name;
    // the visible date column is blank on repeated days, so ColDealDate keeps the full value.
    for (int c = ColDealDate; c <= ColCharge; ++c)
        grdList->setColHidden(c, true);
    // The grid asks for the width of its visible columns, but never more than 1200.
    grdList->setMinimumWidth(std::min(grdList->widthForColumns(), 1200));

    pnlSum = new QLabel(this);
    pnlSum->setObjectName(QStringLiteral("pnlSum"));
    pnlSum->setFrameShape(QFrame::Panel);
    pnlSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlSum->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-99,999,999,999 ")) + 8);
    auto* foot = new QHBoxLayout;
    foot->addWidget(label(QStringLiteral("※블럭 설정 : 마우스 드래그")));
    foot->addStretch(1);
    foot->addWidget(label(QStringLiteral("< 총    합    계 >")));
    foot->addWidget(pnlSum);

    auto* main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addLayout(second);
    main->addWidget(grdList, 1);
    main->addLayout(foot);
    SetFormSize(this, 11730, 8640);

    // Tab order follows the two rows of controls left to right, ending at the grid.
    const QList<QWidget*> order { txtName, txtOil, txtCarNum, btnFind, btnPrint, btnExit, btnMode, txtDate[0],
        txtDate[1], OptGubun[0], OptGubun[1], ChkVat, ChkAll, btnSet, btnPrinter, grdList };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Each button, check box and grid signal goes to its handler; the radio buttons have none
    // because vatMode reads them only at print time.
    connect(btnFind, &QPushButton::clicked, this, &FrmDealList::btnFind_Click);
    connect(btnMode, &QPushButton::clicked, this, &FrmDealList::btnMode_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FrmDealList::btnPrint_Click);
    connect(btnPrinter, &QPushButton::clicked, this, &FrmDealList::btnPrinter_Click);
    connect(btnSet, &QPushButton::clicked, this, &FrmDealList::btnSet_Click);
    connect(btnExit, &QPushButton::clicked, this, &FrmDealList::btnExit_Click);
    connect(ChkAll, &QCheckBox::clicked, this, &FrmDealList::ChkAll_Click);
    connect(ChkVat, &QCheckBox::clicked, this, &FrmDealList::ChkVat_Click);
    connect(grdList, &grid::Grid::cellDoubleClicked, this, &FrmDealList::grdList_DblClick);
    connect(grdList, &grid::Grid::blockSelected, this, &FrmDealList::grdList_BlockSelected);
}

void FrmDealList::Form_Load()
{
    // Starts with the general customer class, the one btnMode's first caption names.
    m_customerClass = CuGeneral;
    // A store left behind by a run that ended abruptly holds another selection.
    if (!RemoveDealDB())
        ui::showMessage(QStringLiteral("%1 파일을 지울 수 없습니다.").arg(DealDBPath()), AppTitle);
}

void FrmDealList::InitForm()
{
    // The default period is the current month: its first day and its last day from LastDayOfMonth.
    const QDate today = shell::today();
    txtDate[0]->setText(today.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-01"));
    txtDate[1]->setText(today.toString(QStringLiteral("yyyy-MM-")) + LastDayOfMonth(today.year(), today.month()).toString(QStringLiteral("dd")));

    // A second call keeps the store it holds open.
    if (!m_store) {
        dao::Error error;
        // An existing store file is reused; otherwise it is created, and it is opened only if it
        // exists or was created. Whichever step failed fills error for the message below.
        bool ok = QFile::exists(dao::resolvePathNoCase(DealDBPath())) || CreateDealDB(&error);
        if (ok) {
            m_store = DealStore::open(&error);
            ok = m_store != nullptr;
        }
        if (!ok)
            ui::showMessage(QStringLiteral("오류번호 : %1\r\n오류내용 : %2").arg(error.number).arg(error.description),
                QStringLiteral("오류 발생"));
    }

    // Cleared first so that a missing User row leaves blank supplier fields instead of the
    // previous ones.
    m_supplier = {};
    RsPtr user = OpenDB(SingleRowSql(QStringLiteral("User")), true);
    if (user && !user->eof()) {
        const auto text = [&](const char* name) { return user->value(QString::fromLatin1(name)).toString(); };
        m_supplier.Regist = text("Regist");
        m_supplier.Company = text("Company");
        m_supplier.Name = text("Name");
        // The supplier address joins Addr1 and Addr2 with one space.
        m_supplier.Address = text("Addr1") + QLatin1Char(' ') + text("Addr2");
        m_supplier.Conditions = text("Conditions");
        m_supplier.Item = text("Item");
    }
    // With the store open and the supplier read, the list is loaded, and every line starts ticked
    // if the store takes them all.
    LoadStatementList();
}

bool FrmDealList::isTicked(int row) const
{
    // A row counts as ticked only when its tick cell holds "1"; an empty cell is unticked.
    return grdList->cellText(ColTick, row) == QLatin1String("1");
}

void FrmDealList::storeFailed()
{
    ui::showMessage(kStoreFailed, AppTitle);
}

void FrmDealList::LoadStatementList()
{
    const WaitCursor wait;
    // Writes a left margin of 0 when none is saved yet, so later readers of this setting find a
    // value.
    if (settings::value(QStringLiteral("Orlune"), kSection, QStringLiteral("LeftMargin")).isEmpty())
        settings::setValue(QStringLiteral("Orlune"), kSection, QStringLiteral("LeftMargin"), QStringLiteral("0"));

    // The room of the last list is kept for the next: a month listed again is about as long.
    m_lines.resize(0);
    // The line count drops to zero with the list, so handlers that loop up to m_lineCount see no
    // rows until the new list is filled.
    m_lineCount = 0;
    ClearSheet(grdList);
    // Repaints every grid row with the base colour and shows the total; zero is written out as "0"
    // directly instead of going through totalText.
    const auto finish = [&](qint64 total) {
        SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), grdList->maxRows(),
            palette().color(QPalette::Active, QPalette::Base));
        pnlSum->setText(total == 0 ? QStringLiteral("0") : totalText(total));
    };

    // A name typed over its pick lists neither that pick's lines nor everyone's (its code is empty):
    // the list stays empty and the name is searched, as Enter in its box does.
    if (PickPending(txtName, txtCode) || PickPending(txtOil, txtOCode) || PickPending(txtCarNum, txtCCode)) {
        if (m_store && !m_store->Clear()) storeFailed();
        finish(0);
        searchPendingPick();
        return;
    }
    // The dates are taken as typed and checked with IsDateText just below.
    const QString start = txtDate[0]->text();
    const QString last = txtDate[1]->text();
    // A month's lines are read in one pass straight into the list, each repeated text (a day, a
    // customer, an oil, a driver) one shared string, and the grid is filled a column at a time.
    std::vector<double> costs;
    std::vector<QString> oilCodes;
    qint64 total = 0;
    bool listed = false;
    // A date that does not parse shows a message and leaves listed false, which empties the store
    // and the list below.
    if (!IsDateText(start) || !IsDateText(last)) {
        ui::showMessage(MsgNotADate, AppTitle);
    } else {
        // Only sale-section lines with a non-empty oil name and a real customer code are listed;
        // ChargeName looks up the vehicle name. take reads the result columns by index: 0 date, 1
        // company, 2 oil, 3 quantity, 4 cost, 5 amount, 6 customer, 7 oil code, 8 vehicle code, 9
        // line code, 10 vehicle name.
        QString sql = QStringLiteral(
            "SELECT DealDate, CuComp, OilName, Quantity, Cost, SaleAll, CuCode, OCode, CCode, Code, "
            "(SELECT Name FROM Charge WHERE Charge.Code = Trade.CCode) AS ChargeName FROM Trade "
            "WHERE DealDate BETWEEN ? AND ? AND Section = ? AND ifnull(OilName, '') <> '' AND CuCode <> ?");
        // The first two parameters are replaced with each year file's own first and last day.
        QVariantList params { start, last, int(SectionSale), NoCode };
        const std::pair<QLineEdit*, const char*> filters[] = { { txtCode, " AND CuCode = ?" },
            { txtOCode, " AND OCode = ?" }, { txtCCode, " AND CCode = ?" } };
        // Each non-empty code adds its condition and value in the same order; with only an oil
        // code of 3 the query gains " AND OCode = ?" and the parameters become start, last,
        // section, NoCode, "3".
        for (const auto& [codeBox, condition] : filters) {
            const QString code = codeBox->text().trimmed();
            if (code.isEmpty()) continue;
            sql += QString::fromLatin1(condition);
            params << code;
        }
        // Ordering by day and then line code puts one day's lines together; the customer-run and
        // date-run blanking below compare each line only with the one before it.
        sql += QStringLiteral(" ORDER BY DealDate, Code");

        // A column's shared texts.
        struct Column
        {
            text::SharedTexts shared;
            QHash<qint64, QString> numbers; // a code stored as a number, few in a month
        };
        Column dates, companies, oils, charges, oilCodeTexts;
        QHash<double, QString> units; // a month's prices are few
        // Every year file the period lies in gives its own days' lines, the older year's first; the
        // buyers and their balances are those of the year of the period's last day.
        QString refusal;
        // On refusal no files are returned, the reason is shown as a warning, and listed stays
        // false.
        const auto files = PeriodYearFiles(start, last, &refusal);
        if (!files) ui::showMessage(refusal, AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
        // The last file is the year of the period's last day; btnPrint_Click reopens it for buyers
        // and balances.
        m_yearFilePath = files && !files->empty() ? files->back().path : QString();
        m_olderYearFilePaths.clear();
        // Files before the last are prepended, so for files A, B and C the older paths end up B
        // then A, newest first.
        for (size_t f = 1; files && f < files->size(); ++f)
            m_olderYearFilePaths.prepend((*files)[f - 1].path);
        listed = files.has_value();
        // Called once per result row: appends a StatementLine to m_lines and records its cost and
        // oil code at the same index in costs and oilCodes.
        const auto take = [&](const dao::RowView& row) {
            // A null cell reads as empty, text goes through the column's shared strings, an
            // integer reuses one string per number in that column, and anything else is converted
            // through QVariant.
            const auto textOf = [&](Column& column, int index) {
                if (row.isNull(index)) return QString();
                if (row.isText(index)) return column.shared.take(row.bytes(index));
                if (row.isInteger(index)) {
                    const qint64 number = row.integer(index);
                    auto known = column.numbers.constFind(number);
                    if (known == column.numbers.constEnd()) known = column.numbers.insert(number, QString::number(number));
                    return *known;
                }
                return QVariant(row.real(index)).toString();
            };
            const auto numberOf = [&row](int index) { return row.isNull(index) ? 0.0 : row.real(index); };
            const auto wholeOf = [&row](int index) { return qint32(row.whole(index)); };
            const qint32 customer = wholeOf(6);
            // The customer name is stored only on the first line of a run of the same customer, so
            // the name column shows it once per run; the comparison also spans the boundary
            // between two year files.
            const bool newCustomer = m_lines.isEmpty() || customer != m_lines.constLast().CuCode;
            StatementLine& line = m_lines.emplaceBack();
            line.DealDate = textOf(dates, 0);
            line.CuCode = customer;
            if (newCustomer) line.CuName = textOf(companies, 1);
            line.OName = textOf(oils, 2);
            line.Quant = numberOf(3);
            const double cost = numberOf(4);
            auto unit = units.constFind(cost);
            // Each distinct price is turned into its unit text once and the same string is reused
            // for later lines.
            if (unit == units.constEnd()) unit = units.insert(cost, StatementUnitText(cost));
            line.Unit = *unit;
            line.SaleKum = wholeOf(5);
            line.SeqNum = wholeOf(9);
            // A vehicle name is kept only when the line has a vehicle code other than NoCode.
            const bool hasCharge = !row.isNull(8) && wholeOf(8) != NoCode;
            if (hasCharge) line.C_Name = textOf(charges, 10);
            // total adds every listed line, since every line starts ticked when the store takes
            // them all.
            total += line.SaleKum;
            costs.push_back(cost);
            oilCodes.push_back(textOf(oilCodeTexts, 7));
        };
        // Files are read oldest first with their own day ranges; the first failed pass stops the
        // loop and leaves listed false.
        for (size_t f = 0; listed && f < files->size(); ++f) {
            const PeriodYearFile& file = (*files)[f];
            params[0] = file.first;
            params[1] = file.last;
            listed = PassDBOn(sql, file.db, params, take);
        }
    }
    // Without a list the store must hold no selection either.
    if (!listed) {
        m_lines.clear();
        if (m_store && !m_store->Clear()) storeFailed();
        finish(0);
        return;
    }
    // Grid rows grow to fit the list but never shrink; rows past m_lineCount stay empty, and the
    // handlers clamp to m_lineCount.
    if (m_lines.size() > grdList->maxRows()) grdList->setMaxRows(int(m_lines.size()));
    m_lineCount = int(m_lines.size());
    const size_t n = size_t(m_lineCount);
    // Index i is line i of m_lines and grid row i + 1, since filling starts at row 1.
    const auto lineAt = [this](size_t i) -> const StatementLine& { return m_lines.at(qsizetype(i)); };
    // The view hears of the whole list once, not of each of its columns.
    auto* model = grdList->gridModel();
    QSignalBlocker quiet(model);
    // The date shows only on the first line of a day: three lines on one day and one on the next
    // give a date, two blanks and a date.
    model->fillColumnTexts(ColDate, 1, n, [&](size_t i) {
        return i == 0 || lineAt(i).DealDate != lineAt(i - 1).DealDate ? lineAt(i).DealDate : QString();
    });
    model->fillColumnTexts(ColName, 1, n, [&](size_t i) { return lineAt(i).CuName; });
    model->fillColumnTexts(ColOil, 1, n, [&](size_t i) { return lineAt(i).OName; });
    model->fillColumnValues(ColQuant, 1, n, [&](size_t i) { return lineAt(i).Quant; });
    model->fillColumnValues(ColCost, 1, n, [&](size_t i) { return costs[i]; });
    model->fillColumnValues(ColAmount, 1, n, [&](size_t i) { return double(lineAt(i).SaleKum); });
    model->fillColumnTexts(ColDealDate, 1, n, [&](size_t i) { return lineAt(i).DealDate; });
    QString customer;
    // The customer code is repeated on every row, but a new string is made only when the code
    // changes, so a run shares one string.
    model->fillColumnTexts(ColCuCode, 1, n, [&](size_t i) {
        if (i == 0 || lineAt(i).CuCode != lineAt(i - 1).CuCode) customer = QString::number(lineAt(i).CuCode);
        return customer;
    });
    // The oil codes are moved out because oilCodes is not read after this column is filled.
    model->fillColumnTexts(ColOCode, 1, n, [&](size_t i) { return std::move(oilCodes[i]); });
    model->fillColumnTexts(ColCode, 1, n, [&](size_t i) { return QString::number(lineAt(i).SeqNum); });
    model->fillColumnTexts(ColCharge, 1, n, [&](size_t i) { return lineAt(i).C_Name; });
    // Unblocked before a single dataChanged that covers every column of the filled lines, so the
    // view refreshes once for the whole list.
    quiet.unblock();
    if (m_lineCount > 0)
        emit model->dataChanged(model->index(0, 0), model->index(m_lineCount - 1, grdList->maxCols() - 1));

    // Every line is stored, or none is: a list whose store failed shows no line ticked.
    if (!m_store || !m_store->StoreAll(m_lines)) {
        // A StoreAll that failed partway is cleared; the total panel is blanked after finish
        // writes 0, so a failed store shows no total at all.
        if (m_store) m_store->Clear();
        storeFailed();
        finish(0);
        pnlSum->setText(QString());
        return;
    }
    // On success every listed line is ticked and painted in PrintTickedRowColor, and the total is
    // the whole list's total.
    finish(total);
    const QString ticked = QStringLiteral("1");
    grdList->gridModel()->fillColumnTexts(ColTick, 1, n, [&ticked](size_t) { return ticked; });
    SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), m_lineCount, PrintTickedRowColor);
}

StatementLine FrmDealList::lineOf(int row) const
{
    // Grid row 1 is m_lines[0]; a row outside the list gives a default StatementLine instead of
    // failing.
    return m_lines.value(row - 1);
}

bool FrmDealList::AddStatementLine(int row)
{
    // Reports the failure itself, so callers only need the result to decide whether to change the
    // row.
    if (!m_store || !m_store->AddStatementLine(lineOf(row))) {
        storeFailed();
        return false;
    }
    return true;
}

bool FrmDealList::RemoveStatementLine(int row)
{
    const StatementLine line = lineOf(row);
    // The store finds the line by its line code, customer code and deal date.
    if (!m_store || !m_store->RemoveStatementLine(line.SeqNum, line.CuCode, line.DealDate)) {
        storeFailed();
        return false;
    }
    return true;
}

QString FrmDealList::GetOilName(qint32 code)
{
    // Returns an empty name when the lookup fails or finds no row; the search methods use it to
    // replace typed text with the picked name.
    RsPtr rs = OpenDB(QStringLiteral("SELECT Name FROM Oil WHERE Code = ?"), true, { code });
    if (!rs || rs->eof()) return {};
    return rs->value(0).toString();
}

QString FrmDealList::GetChargeName(qint32 code)
{
    RsPtr rs = OpenDB(QStringLiteral("SELECT Name FROM Charge WHERE Code = ?"), true, { code });
    if (!rs || rs->eof()) return {};
    return rs->value(0).toString();
}

// A row's tick follows the store: a line the store did not take (or did not let go) keeps its state.
void FrmDealList::SetTick(int row, bool ticked)
{
    // If the store refuses, the row keeps its tick and colour: ticking a line the store did not
    // take leaves its cell empty.
    if (ticked ? !AddStatementLine(row) : !RemoveStatementLine(row)) return;
    // Only after the store agreed are the tick cell and the row colour changed to match.
    grdList->setCellText(ColTick, row, ticked ? QStringLiteral("1") : QString());
    SetBlockBackColor(grdList, 1, row, grdList->maxCols(), row,
        ticked ? PrintTickedRowColor : palette().color(QPalette::Active, QPalette::Base));
}

void FrmDealList::ShowTotal()
{
    // Sums only ticked rows: with lines of 1000 and 2500 and just the second ticked, the panel
    // shows 2,500.
    qint64 total = 0;
    for (int row = 1; row <= m_lineCount; ++row)
        if (isTicked(row)) total += m_lines[row - 1].SaleKum;
    pnlSum->setText(totalText(total));
}

void FrmDealList::ChkAll_Click()
{
    // Skipped while a double click toggles one row, so that row's change is not overridden by an
    // all-or-nothing pass.
    if (m_inDoubleClick) return;
    const WaitCursor wait(Qt::BusyCursor);
    const bool on = ChkAll->isChecked();
    const QColor background = palette().color(QPalette::Active, QPalette::Base);
    // Checking stores every listed line and unchecking clears the store; without a store both
    // count as failed.
    bool stored = m_store && (on ? m_store->StoreAll(m_lines) : m_store->Clear());
    if (!stored) {
        // Nothing half-stored: the selection is emptied, and no line shows ticked.
        if (m_store) m_store->Clear();
        storeFailed();
        ChkAll->setChecked(false);
    }
    // Rows are ticked only when the box is checked and the store took every line; otherwise every
    // row is unticked.
    const bool tick = on && stored;
    for (int row = 1; row <= m_lineCount; ++row)
        grdList->setCellText(ColTick, row, tick ? QStringLiteral("1") : QString());
    // Row colours follow the ticks; with no lines there is nothing to paint.
    if (m_lineCount > 0) SetBlockBackColor(grdList, 1, 1, grdList->maxCols(), m_lineCount, tick ? PrintTickedRowColor : background);
    ShowTotal();
}

void FrmDealList::grdList_BlockSelected(int, int row, int col2, int row2)
{
    // Unchecking the box clears the store and every tick first, so the block starts from no
    // selection.
    if (ChkAll->isChecked()) {
        ChkAll->setChecked(false);
        ChkAll_Click();
    }
    // Rows are clamped to the listed lines whatever the drag direction: a drag from row 7 up to
    // row 3 toggles rows 3 to 7, and each row flips its own tick.
    for (int r = std::max(1, std::min(row, row2)); r <= std::min(std::max(row, row2), m_lineCount); ++r) {
        // Rows without a line code hold no line and are skipped.
        if (grdList->cellText(ColCode, r).isEmpty()) continue;
        SetTick(r, !isTicked(r));
    }
    // The current cell moves to where the drag ended.
    SpreadGoCell(grdList, col2, row2);
    ShowTotal();
}

void FrmDealList::grdList_DblClick(int, int row)
{
    // Ignores the header row, rows past the list and rows with no line code.
    if (row < 1 || row > m_lineCount || grdList->cellText(ColCode, row).isEmpty()) return;
    m_inDoubleClick = true;
    // The box is unchecked without clearing the store, so the other ticks stay and only this row
    // flips.
    if (ChkAll->isChecked()) ChkAll->setChecked(false);
    SetTick(row, !isTicked(row));
    m_inDoubleClick = false;
    ShowTotal();
}

void FrmDealList::ChkVat_Click()
{
    // Exclusivity is turned off so that both radio buttons can be left unchecked, then turned back
    // on.
    auto* group = OptGubun[0]->group();
    group->setExclusive(false);
    // Tax-exempt leaves neither choice checked and both disabled; unchecking it checks the first
    // choice again.
    OptGubun[0]->setChecked(!ChkVat->isChecked());
    OptGubun[1]->setChecked(false);
    group->setExclusive(true);
    OptGubun[0]->setEnabled(!ChkVat->isChecked());
    OptGubun[1]->setEnabled(!ChkVat->isChecked());
}

StatementVat FrmDealList::vatMode() const
{
    if (ChkVat->isChecked()) return StatementVat::Exempt;
    if (OptGubun[0]->isChecked()) return StatementVat::Included;
    if (OptGubun[1]->isChecked()) return StatementVat::Separate;
    // With neither choice checked, the lines print as tax-exempt.
    return StatementVat::Exempt;
}

void FrmDealList::SearchCustomer()
{
    // The pick window writes the chosen code into txtCode through PickTarget; the call's result
    // says how many customers matched.
    auto* pick = ui::Forms::get<frmClientList>();
    pick->SetObject(PickTarget(txtCode));
    // The search passes the typed name and the class btnMode toggles.
    switch (pick->InitForm(txtName->text(), 1, m_customerClass, false)) {
    case PickRefused:
        ui::Forms::unload<frmClientList>();
        txtName->setFocus();
        return;
    case PickNone:
        ui::Forms::unload<frmClientList>();
        ui::showMessage(QStringLiteral("검색하고자하는 고객이 없습니다. 다시 검색하세요."), AppTitle);
        txtName->setFocus();
        return;
    // A single match is unloaded at once; more matches show the list under the name box.
    case PickOne:
        ui::Forms::unload<frmClientList>();
        break;
    default:
        pick->ShowUnder(txtName);
        break;
    }
    const QString code = txtCode->text().trimmed();
    // After a pick, the typed text is replaced with the customer's name found by its code in
    // ActiveDB, and focus moves on.
    if (!code.isEmpty()) txtName->setText(FindCustomerOn(ActiveDB, code));
    KeyToTab(Qt::Key_Return);
}

void FrmDealList::SearchOil()
{
    const QString typed = txtOil->text();
    auto* pick = ui::Forms::get<frmOilList>();
    pick->SetObject(PickTarget(txtOCode));
    switch (pick->InitForm(typed, 1)) {
    case PickRefused:
        ui::Forms::unload<frmOilList>();
        txtOil->setFocus();
        return;
    case PickNone:
        ui::Forms::unload<frmOilList>();
        // Unlike the customer search, no match still falls through; the message differs between an
        // empty box and a typed name.
        ui::showMessage(typed.isEmpty() ? QStringLiteral("등록된 석유가 없습니다.") : QStringLiteral("검색된 석유가 없습니다."),
            AppTitle);
        break;
    case PickOne:
        ui::Forms::unload<frmOilList>();
        break;
    default:
        pick->ShowUnder(txtOil);
        break;
    }
    // A code in txtOCode, picked or left from before, replaces the typed text with that oil's
    // name.
    if (!txtOCode->text().isEmpty()) txtOil->setText(GetOilName(txtOCode->text().toInt()));
    KeyToTab(Qt::Key_Return);
}

void FrmDealList::SearchCharge()
{
    const QString typed = txtCarNum->text();
    auto* pick = ui::Forms::get<frmChargeList>();
    pick->SetObject(PickTarget(txtCCode));
    switch (pick->InitForm(typed, 0)) {
    case PickRefused:
        ui::Forms::unload<frmChargeList>();
        txtCarNum->setFocus();
        return;
    case PickNone:
        ui::Forms::unload<frmChargeList>();
        // No match offers to register a new vehicle; the new-vehicle form writes into the same
        // code box, so a vehicle added there is picked at once.
        if (ui::showMessage(typed.isEmpty() ? QStringLiteral("등록된 판매차량이 없습니다.")
                                            : QStringLiteral("검색된 판매차량이 없습니다."),
                QStringLiteral("판매차량 검색"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
            == ui::Answer::Yes) {
            frmNewCharge* add = ui::Forms::get<frmNewCharge>();
            add->SetObject(PickTarget(txtCCode));
            ui::runModal(add);
        }
        break;
    case PickOne:
        ui::Forms::unload<frmChargeList>();
        break;
    default:
        pick->ShowUnder(txtCarNum);
        break;
    }
    // As with oil, a code present in txtCCode replaces the typed text with that vehicle's name.
    if (!txtCCode->text().isEmpty()) txtCarNum->setText(GetChargeName(txtCCode->text().toInt()));
    KeyToTab(Qt::Key_Return);
}

bool FrmDealList::searchPendingPick()
{
    // Boxes are tried in the order name, oil, vehicle.
    const std::tuple<QLineEdit*, QLineEdit*, void (FrmDealList::*)()> boxes[]
        = { { txtName, txtCode, &FrmDealList::SearchCustomer }, { txtOil, txtOCode, &FrmDealList::SearchOil },
              { txtCarNum, txtCCode, &FrmDealList::SearchCharge } };
    for (const auto& [box, code, search] : boxes) {
        // Only the first box whose typed name is pending a pick is searched; it gets focus first
        // and the caller learns that a search ran.
        if (!PickPending(box, code)) continue;
        box->setFocus();
        (this->*search)();
        return true;
    }
    return false;
}

void FrmDealList::btnFind_Click()
{
    const std::pair<QLineEdit*, QLineEdit*> boxes[] = { { txtName, txtCode }, { txtOil, txtOCode },
        { txtCarNum, txtCCode } };
    // A cleared name box drops its code, so its filter is lifted for this search.
    for (const auto& [text, code] : boxes)
        if (text->text().isEmpty()) code->clear();
    // The select-all box is reset so its checked state does not outlive the list it selected.
    if (ChkAll->isChecked()) {
        ChkAll->setChecked(false);
        ChkAll_Click();
    }
    LoadStatementList();
}

void FrmDealList::btnMode_Click()
{
    // Flips between the general and wholesale classes, shows the current one on the button and
    // reloads the list.
    m_customerClass = m_customerClass == CuGeneral ? quint8(CuWhole) : quint8(CuGeneral);
    btnMode->setText(m_customerClass == CuGeneral ? QStringLiteral("일반고객") : QStringLiteral("도매고객"));
    LoadStatementList();
}

void FrmDealList::btnPrint_Click()
{
    // The lines listed are of the picks the boxes showed: a name typed over one is searched first.
    if (searchPendingPick()) return;
    // Nothing prints unless at least one row is ticked.
    int ticked = 0;
    for (int row = 1; row <= m_lineCount; ++row)
        if (isTicked(row)) ++ticked;
    if (ticked == 0) {
        ui::showMessage(QStringLiteral("거래명세표를 발행할 내역을 선택하여 주십시요."), AppTitle);
        return;
    }
    // The buyers and balances of the listed period's last year, read-only when that is not the
    // year the program works in.
    DbPtr yearFile;
    // The year file is opened only when a list set its path and a working database is open; a file
    // that cannot be opened stops printing, showing either its refusal or a missing-file message.
    if (!m_yearFilePath.isEmpty() && ActiveDB) {
        QString refusal;
        yearFile = YearFileToRead(m_yearFilePath, &refusal);
        if (!yearFile) {
            ui::showMessage(refusal.isEmpty() ? QStringLiteral("%1 파일이 없습니다.").arg(QFileInfo(m_yearFilePath).fileName())
                                              : refusal,
                AppTitle);
            return;
        }
    }
    // A buyer registered in an earlier year after its carry-over is only there.
    std::vector<DbPtr> olderYearFiles;
    // An older year file that cannot be read without a reason is skipped; one refused with a
    // reason stops printing.
    for (const QString& path : m_olderYearFilePaths) {
        QString refusal;
        DbPtr older = YearFileToRead(path, &refusal);
        if (!older && !refusal.isEmpty()) {
            ui::showMessage(refusal, AppTitle);
            return;
        }
        if (older) olderYearFiles.push_back(std::move(older));
    }
    FrmMsg* paper = ui::Forms::get<FrmMsg>();
    paper->InitForm2(PrintKindStatement, QStringLiteral("거래명세표 발행"), QStringLiteral("거래명세표 인쇄"),
        QStringLiteral("잉크젯(레이저)(&L)"), QStringLiteral("인쇄취소(&C)"));
    ui::runModal(paper);
    // MsgChoice is read after the modal choice closes; 0 returns without printing.
    if (MsgChoice == 0) return;

    dao::Error error;
    bool ok = true;
    QStringList leftOut;
    QString refused;
    {
        const WaitCursor wait;
        // The section's printer is selected and the page set up before the offsets are read;
        // TopLines and the left margin come from the statement offsets.
        SelectPrinterFor(kSection);
        InitPrinterPage();
        const PrintOffsets offsets = DocumentOffsets(PrintKindStatement);
        TopLines = qint16(offsets.top);
        m_statementLeftMargin = int(offsets.left);
        StatementJob job;
        job.store = m_store.get();
        job.yearFile = yearFile;
        job.olderYearFiles = std::move(olderYearFiles);
        job.supplier = m_supplier;
        job.vat = vatMode();
        // The job is told whether the list was narrowed by oil or by vehicle.
        job.oilFilter = !txtOCode->text().isEmpty();
        job.chargeFilter = !txtCCode->text().isEmpty();
        job.left = m_statementLeftMargin;
        job.leftOut = &leftOut;
        job.refused = &refused;
        // Without a store nothing prints and error is set so the failure message below is shown.
        if (!job.store) {
            ok = false;
            error = { dao::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"), {} };
        } else {
            // PrintOption 0 selects PrintStatementHalf; any other value selects
            // PrintStatementFull.
            ok = PrintOption == 0 ? PrintStatementHalf(job, &error) : PrintStatementFull(job, &error);
        }
        // The saved printer is restored whatever the job returned, still inside the wait cursor's
        // scope, so the messages below appear with the normal cursor.
        RestoreSavedPrinter();
    }
    // Names every customer the job left out, joined with commas.
    if (!leftOut.isEmpty())
        ui::showMessage(QStringLiteral("고객 등록에 없는 매출처는 거래명세표를 인쇄하지 않았습니다.\r\n매출처 : %1")
                            .arg(leftOut.join(QStringLiteral(", "))),
            AppTitle);
    // A refusal from the job is shown instead of the error message.
    if (!refused.isEmpty())
        ui::showMessage(refused, AppTitle, ui::Buttons::Ok, ui::Icon::Warning);
    else if (!ok)
        ui::showMessage(QStringLiteral("오류번호 : %1\r\n오류내용 : %2").arg(error.number).arg(error.description),
            QStringLiteral("오류 발생"));
}

void FrmDealList::btnPrinter_Click()
{
    frmPrinter* dialog = ui::Forms::get<frmPrinter>();
    // Opens the printer settings for statements as a modal dialog.
    dialog->InitForm(PrintKindStatement);
    ui::runModal(dialog);
}

void FrmDealList::btnSet_Click()
{
    FrmMargin* dialog = ui::Forms::get<FrmMargin>();
    // Opens the margin settings for statements as a modal dialog.
    dialog->InitForm(PrintKindStatement);
    ui::runModal(dialog);
}

void FrmDealList::btnExit_Click()
{
    // Closes the form through CloseChildWindow.
    CloseChildWindow(this);
}

void FrmDealList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing moves the enclosing subwindow to the workspace's top-left corner;
    // later showings keep where the user put it.
    if (!m_placed) {
        m_placed = true;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->move(0, 0);
    }
}

void FrmDealList::closeEvent(QCloseEvent* event)
{
    // The selection lives only while the window is open.
    m_store.reset();
    // A later InitForm finds m_store empty and opens or creates the store again.
    RemoveDealDB();
    event->accept();
}

bool FrmDealList::eventFilter(QObject* watched, QEvent* event)
{
    // Only the three name boxes count as search boxes; the date boxes are handled only for keys.
    const bool searchBox = watched == txtName || watched == txtOil || watched == txtCarNum;
    if (event->type() == QEvent::FocusIn && searchBox) {
        SetHangulMode(true);
        // Events already queued are handled before the text is selected, so the select-all comes
        // after them.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        static_cast<QLineEdit*>(watched)->selectAll();
    }
    // Leaving a name box empty clears its code, which lifts that filter.
    if (event->type() == QEvent::FocusOut && searchBox && static_cast<QLineEdit*>(watched)->text().isEmpty()) {
        if (watched == txtName) txtCode->clear();
        if (watched == txtOil) txtOCode->clear();
        if (watched == txtCarNum) txtCCode->clear();
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = ui::isEnterKey(key);
    // Enter in a search box runs its search and eats the key; Enter, Up or Down in a date box, and
    // Up or Down in a search box, move focus with KeyToTab. Any other key or widget passes
    // through.
    if (watched == txtDate[0] || watched == txtDate[1] || searchBox) {
        if (enter && searchBox) {
            if (watched == txtName) SearchCustomer();
            if (watched == txtOil) SearchOil();
            if (watched == txtCarNum) SearchCharge();
            return true;
        }
        if (enter || key == Qt::Key_Down || key == Qt::Key_Up) {
            KeyToTab(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
