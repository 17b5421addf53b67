#include "stock/frmOilStock.h"

#include "core/ModCommon.h"
#include "core/WindowHelpers.h"
#include "core/GridHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFooter.h"
#include "platform/dao/Schema.h"
#include "platform/report/Report.h"
#include "platform/text/Chars.h"
#include "platform/text/Format.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace {

const QString kWorkTable = QStringLiteral("OilJeago");
constexpr int kNameSize = 20;

// 10800 by 8610 twips at 15 twips a pixel, less the frame and the title bar.
namespace oilstock {
constexpr int kWidth = 712;
constexpr int kHeight = 544;
constexpr int kMinRows = 20;

constexpr int kCodeCol = 1, kNameCol = 2, kOpeningCol = 3, kBoughtCol = 4, kSoldCol = 5, kRemainCol = 6;

const char* const kOilSql = "SELECT Code, Name FROM Oil WHERE Used = 1 AND Disp = 1 ORDER BY Code";
} // namespace oilstock
// The first opening-stock row of an oil is the one written first.
const char* const kOpeningSql = "SELECT OCode, Quantity FROM Trade WHERE Section = ? ORDER BY Code";
// One pass over the ledger's purchase and sale lines, added up here by oil: a grouping query sorts
// most of the ledger first, which costs more than the scan itself. Summing by oil alone gives each
// oil all its lines, whatever names they carry. Purchases and sales are most of the ledger, so
// reading the table straight through beats looking each row up from the Section index.
const char* const kMovementSql
    = "SELECT OCode, Section, Quantity FROM Trade NOT INDEXED WHERE Section IN (?, ?) AND OCode > 0";

// Pending delivery reservations are sale lines with Reserve set: they count as sales.
struct Movement
{
    qint64 bought = 0;
    qint64 sold = 0;
};

double numberOf(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

QString totalText(double value)
{
    return text::formatQuantity(value);
}

} // namespace

std::optional<OilStockSheet> ReadOilStock(const DbPtr& db)
{
    RsPtr oils = OpenDBOn(QString::fromLatin1(oilstock::kOilSql), db);
    if (!oils) return std::nullopt;
    RsPtr openings = OpenDBOn(QString::fromLatin1(kOpeningSql), db, { SectionInitStock });
    if (!openings) return std::nullopt;
    RsPtr movements = OpenDBOn(QString::fromLatin1(kMovementSql), db, { SectionPurchase, SectionSale });
    if (!movements) return std::nullopt;

    QHash<qint64, double> opening;
    for (openings->moveFirst(); !openings->eof(); openings->moveNext()) {
        const qint64 code = openings->value(0).toLongLong();
        if (!opening.contains(code)) opening.insert(code, numberOf(openings->value(1)));
    }
    QHash<qint64, Movement> movement;
    for (movements->moveFirst(); !movements->eof(); movements->moveNext()) {
        Movement& m = movement[movements->value(0).toLongLong()];
        // Each line by the whole litres it moved the stock by, so the sums meet the stock and its chart.
        (movements->value(1).toInt() == SectionPurchase ? m.bought : m.sold)
            += WholeLitres(numberOf(movements->value(2)));
    }

    OilStockSheet sheet;
    sheet.lines.reserve(oils->recordCount());
    for (oils->moveFirst(); !oils->eof(); oils->moveNext()) {
        OilStockLine line;
        line.code = oils->value(0).toInt();
        line.name = oils->value(1).toString();
        line.opening = text::roundHalfEven(opening.value(line.code, 0.0));
        const Movement m = movement.value(line.code);
        line.bought = m.bought;
        line.sold = m.sold;
        line.remaining = line.bought + line.opening - line.sold;
        sheet.openingTotal += line.opening;
        sheet.boughtTotal += line.bought;
        sheet.soldTotal += line.sold;
        sheet.remainingTotal += line.remaining;
        sheet.lines << line;
    }
    return sheet;
}

// The work table is the connection's own (a temporary table), never written into the shared year
// file: a print neither waits for another desk's read nor keeps it out.
static bool HasStockWorkTable(const DbPtr& db)
{
    return db->scalar(QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?"), { kWorkTable })
        .isValid();
}

bool CreateStockWorkTable(const DbPtr& db)
{
    if (!db || !db->isOpen()) return false;
    if (db->execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(kWorkTable)) < 0) return false;
    const auto longField = [](const char* name) {
        return dao::columnSql(dao::FieldDef { QString::fromLatin1(name), dao::TypeLong, 0, true, false, {} });
    };
    const QStringList columns { longField("Code"),
        dao::columnSql(dao::FieldDef { QStringLiteral("OName"), dao::TypeText, kNameSize, true, false, {} }),
        longField("JunPass"), longField("YearCost"), longField("YearSale"), longField("CurJeago") };
    return db->execute(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(kWorkTable, columns.join(QStringLiteral(", ")))) >= 0;
}

namespace {

// All or nothing without the year file's write transaction: a savepoint over the connection's own table.
class WorkTableSavepoint
{
public:
    explicit WorkTableSavepoint(const DbPtr& db)
        : m_db(db)
        , m_open(db->execute(QStringLiteral("SAVEPOINT orvane_stock_table")) >= 0)
    {
    }
    ~WorkTableSavepoint()
    {
        // Past the layer, so the failure that brought us here stays what the window reports.
        if (m_open)
            sqlite3_exec(m_db->handle(), "ROLLBACK TO orvane_stock_table; RELEASE orvane_stock_table;", nullptr, nullptr, nullptr);
    }
    WorkTableSavepoint(const WorkTableSavepoint&) = delete;
    WorkTableSavepoint& operator=(const WorkTableSavepoint&) = delete;
    bool isActive() const { return m_open; }
    bool commit()
    {
        if (!m_open || m_db->execute(QStringLiteral("RELEASE orvane_stock_table")) < 0) return false;
        m_open = false;
        return true;
    }

private:
    DbPtr m_db;
    bool m_open;
};

} // namespace

StockTableWrite WriteStockWorkTable(const DbPtr& db, const OilStockSheet& sheet)
{
    if (!db || !db->isOpen()) return StockTableWrite::WriteFailed;
    if (!HasStockWorkTable(db) && !CreateStockWorkTable(db)) return StockTableWrite::WriteFailed;
    WorkTableSavepoint transaction(db);
    if (!transaction.isActive()) return StockTableWrite::WriteFailed;

    const QVariant held = db->scalar(QStringLiteral("SELECT Count(*) FROM %1").arg(kWorkTable));
    if (held.isNull()) return StockTableWrite::WriteFailed;
    if (held.toLongLong() > 0 && db->execute(QStringLiteral("DELETE FROM %1").arg(kWorkTable)) <= 0)
        return StockTableWrite::DeleteFailed;

    const QString insert = QStringLiteral("INSERT INTO %1 (Code, OName, JunPass, YearCost, YearSale, "
                                          "CurJeago) VALUES (?, ?, ?, ?, ?, ?)")
                               .arg(kWorkTable);
    qint64 position = 0;
    for (const OilStockLine& line : sheet.lines) {
        ++position;
        const QVariantList row { position, text::firstChars(line.name, kNameSize), line.opening,
            line.bought, line.sold, line.remaining };
        if (db->execute(insert, row) != 1) return StockTableWrite::WriteFailed;
    }
    if (db->execute(insert, { position + 1, QString(), 0, 0, 0, 0 }) != 1)
        return StockTableWrite::WriteFailed;
    return transaction.commit() ? StockTableWrite::Written : StockTableWrite::WriteFailed;
}

frmOilStock::frmOilStock()
{
    setWindowTitle(QStringLiteral("석유 재고 현황"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(ui::formFont());
    buildControls();
    setFixedSize(std::max(oilstock::kWidth, minimumSizeHint().width()), oilstock::kHeight);
    // Loading the window starts the work table afresh; the rows of the last print stay until then.
    m_db = ActiveDB;
    CreateStockWorkTable(m_db);
}

frmOilStock::~frmOilStock() = default;

void frmOilStock::buildControls()
{
    btnPrint = new QPushButton(QStringLiteral("인쇄(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit = new QPushButton(QStringLiteral("종료(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : { btnPrint, btnExit })
        b->setAutoDefault(false);

    grdList = new grid::Grid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setEditable(false);
    grdList->setMaxCols(oilstock::kRemainCol);
    grdList->setMaxRows(oilstock::kMinRows);
    const char* const headers[]
        = { "코드", "석  유  명", "전년이월", "금년구매량", "금년판매량", "차 감 량" };
    for (int c = oilstock::kCodeCol; c <= oilstock::kRemainCol; ++c)
        grdList->setCellText(c, 0, QString::fromUtf8(headers[c - 1]));
    grdList->setColHidden(oilstock::kCodeCol, true);
    for (int c = oilstock::kOpeningCol; c <= oilstock::kRemainCol; ++c)
        grdList->setNumberFormat(c, grid::NumberFormat());
    grdList->setColWidth(oilstock::kNameCol, 23.75);
    const double widths[] = { 15.12, 15.5, 15.62, 16.12 };
    for (int c = oilstock::kOpeningCol; c <= oilstock::kRemainCol; ++c)
        grdList->setColWidth(c, widths[c - oilstock::kOpeningCol]);

    pnlTitle_1 = new QLabel(QStringLiteral("합   계 :"), this);
    pnlTitle_1->setObjectName(QStringLiteral("pnlTitle_1"));
    pnlTitle_1->setFrameShape(QFrame::Panel);
    for (int i = 0; i < int(txtSum.size()); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtSum_%1").arg(i));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        txtSum[size_t(i)] = box;
    }
    // A column holds a line's figure and, in the box under it, the year's total of them.
    grdList->fitColWidth(oilstock::kNameCol, widest::oilName());
    const QString widestTotal = totalText(-99999999.99);
    for (int c = oilstock::kOpeningCol; c <= oilstock::kRemainCol; ++c) {
        grdList->fitColWidth(c, widestTotal);
        grdList->fitColPixels(c, ui::lineEditWidthFor(txtSum[size_t(c - oilstock::kOpeningCol)], widestTotal));
    }
    grdList->setMinimumWidth(grdList->widthForColumns());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);
    auto* sums = new grid::GridFooter(grdList, this);
    sums->setObjectName(QStringLiteral("sums"));
    sums->place(pnlTitle_1, 0, oilstock::kNameCol);
    for (int i = 0; i < int(txtSum.size()); ++i)
        sums->place(txtSum[size_t(i)], oilstock::kOpeningCol + i, oilstock::kOpeningCol + i);
    auto* main = new QVBoxLayout(this);
    main->addLayout(buttons);
    main->addWidget(grdList, 1);
    main->addWidget(sums);

    connect(btnPrint, &QPushButton::clicked, this, &frmOilStock::btnPrint_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmOilStock::closeWindow);
}

void frmOilStock::InitForm()
{
    setWindowTitle(QStringLiteral("석유 구매/판매량 현황"));
    // The sales entry may have switched the shared connection to another year since the window was
    // loaded: read, write and print through the one it now names, with its own work table.
    if (ActiveDB != m_db) {
        m_db = ActiveDB;
        if (m_db && m_db->isOpen() && !HasStockWorkTable(m_db)) CreateStockWorkTable(m_db);
    }
    FillStockSheet();
}

void frmOilStock::FillStockSheet()
{
    grdList->clearSheet();
    m_sheet = ReadOilStock(m_db).value_or(OilStockSheet {});
    const int n = int(m_sheet.lines.size());
    if (grdList->maxRows() < n) grdList->setMaxRows(n);
    for (int i = 1; i <= n; ++i) {
        const OilStockLine& line = m_sheet.lines[i - 1];
        grdList->setCellText(oilstock::kCodeCol, i, QString::number(line.code));
        grdList->setCellText(oilstock::kNameCol, i, line.name);
        grdList->setCellValue(oilstock::kOpeningCol, i, double(line.opening));
        grdList->setCellValue(oilstock::kBoughtCol, i, double(line.bought));
        grdList->setCellValue(oilstock::kSoldCol, i, double(line.sold));
        grdList->setCellValue(oilstock::kRemainCol, i, double(line.remaining));
    }
    txtSum[0]->setText(totalText(double(m_sheet.openingTotal)));
    txtSum[1]->setText(totalText(double(m_sheet.boughtTotal)));
    txtSum[2]->setText(totalText(double(m_sheet.soldTotal)));
    txtSum[3]->setText(totalText(double(m_sheet.remainingTotal)));
}

void frmOilStock::btnPrint_Click()
{
    ui::BusyCursor busy;
    switch (WriteStockWorkTable(m_db, m_sheet)) {
    case StockTableWrite::Written:
        break;
    case StockTableWrite::DeleteFailed:
        ui::showMessage(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
        return;
    case StockTableWrite::WriteFailed:
        ShowError(m_db ? m_db->lastError().description : QString());
        return;
    }
    // No events run between the fill and the report: a second print queued meanwhile would run
    // inside this one. The report reads the work table through the connection that filled it,
    // whatever year that is.
    report::Report report;
    report.setDatabase(m_db);
    report.setReportFileName(RptFolder + QStringLiteral("\\") + kWorkTable + QStringLiteral(".Rpt"));
    report.setFormula(0, QStringLiteral("title = '석유 구매/판매량 현황'"));
    // The totals line is the window's.
    for (int i = 0; i < int(txtSum.size()); ++i)
        report.setFormula(1 + i, QStringLiteral("sSum%1 = '%2'").arg(i + 1).arg(txtSum[size_t(i)]->text()));
    report.run();
}

void frmOilStock::closeWindow()
{
    CloseChildWindow(this);
}

void frmOilStock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || m_placed) return;
    m_placed = true;
    // Placed once, at the top of the client area and centred across it; a fixed frame.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The frame was fixed at the window's first size hint; it is sized again here for the screen.
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    frame->adjustSize();
    QMdiArea* area = frame->mdiArea();
    // On a small screen the list gives up rows so that the totals under it stay in sight.
    if (area && frame->height() > area->viewport()->height()) {
        setFixedHeight(std::max(height() - (frame->height() - area->viewport()->height()), minimumSizeHint().height()));
        frame->adjustSize();
    }
    frame->setFixedSize(frame->size());
    if (area) frame->move(std::max(0, (area->viewport()->width() - frame->width()) / 2), 0);
    frame->show();
    connect(
        frame, &QMdiSubWindow::windowStateChanged, this, [](Qt::WindowStates before, Qt::WindowStates now) {
            if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) SetStatus(QString());
        });
    SetStatus(QString());
}
