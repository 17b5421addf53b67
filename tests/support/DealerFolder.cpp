#include "support/DealerFolder.h"

#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/YearFiles.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerQueries.h"
#include "ledger/YearEnd.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "stock/ChargeStore.h"
#include "stock/OilStore.h"
#include "stock/frmOiler.h"
#include "support/WindowDriver.h"

#include "TestPaths.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace dealer_folder {

namespace {

const QString kPostalNotice = QStringLiteral("우편번호를 개정판으로 업그레이드 합니다.\r\n\r\n잠시만 기다려 주십시오.");
const QString kPostalTitle = QStringLiteral("우편번호 업그레이드");
const QString kCustomer = QStringLiteral("한빛상회");
const QString kOil = QStringLiteral("실내등유");

// A step of the making that went wrong, as the test is told it.
struct NotMade
{
    QString why;
};

void check(bool ok, const QString& step)
{
    if (!ok) throw NotMade { step };
}

QString storeFailure(const StoreResult& r) { return r.ok ? QString() : QStringLiteral(": ") + r.error; }

// The program started on that day, up to the log-in; the boxes it shows are the ones expected.
void startOn(const QString& app, const QDate& day, bool postalNotice)
{
    resetSharedState();
    shell::setToday(day);
    ScriptedResponder boxes;
    if (postalNotice) boxes.expect(kPostalNotice, kPostalTitle);
    try {
        StartUp(app);
    } catch (const ui::ProgramTerminated&) {
        throw NotMade { QStringLiteral("the program ended at its start on %1: %2")
                            .arg(day.toString(Qt::ISODate), boxes.shown().join(QLatin1Char('|'))) };
    }
    check(!boxes.pending(), QStringLiteral("the postal upgrade was not announced"));
}

// The program closed: every window gone, the year file and the data folder let go.
void closeProgram()
{
    ui::Forms::destroyAll();
    ActiveDB.reset();
    ReleaseDataFolder();
    resetSharedState();
}

// One edit of the line as the entry window writes it: the line as the ledger holds it, the cells
// typed, then the cell's write.
void editLine(const QString& year, const QString& code, std::initializer_list<std::pair<int, QString>> cells,
    LedgerOutcome (*write)(dao::Database&, TradeLine&))
{
    TradeLine line;
    line.TradeMode = SectionSale;
    line.CuClass = CuGeneral;
    line.Year = year;
    line.StockLinked = StockLinked;
    const std::optional<TradeRow> row = ReadTradeRow(*ActiveDB, code);
    check(row.has_value(), QStringLiteral("sale line %1 unreadable").arg(code));
    FillLineFromRow(*row, line);
    for (const auto& [cell, text] : cells) line.cell(cell) = text;
    const LedgerOutcome out = write(*ActiveDB, line);
    check(out.done(), QStringLiteral("sale line %1: %2").arg(code, out.message()));
}

// A sale to customer 1 of oil 1 on the day (MM-DD) of the start-up year, as the entry window enters
// it: a new line numbered and stored, the oil picked, the litres typed, the collected amount typed.
void enterSale(const QString& day, const QString& litres, const QString& collected)
{
    TradeLine line;
    line.TradeMode = SectionSale;
    line.CuClass = CuGeneral;
    line.Year = CurYear;
    line.StockLinked = StockLinked;
    const std::optional<qint32> next = NextTradeCode(*ActiveDB);
    check(next.has_value(), QStringLiteral("no next ledger code"));
    line.cell(TradeLine::CellCode) = QString::number(*next);
    line.cell(TradeLine::CellDate) = day;
    line.cell(TradeLine::CellCuCode) = QStringLiteral("1");
    line.cell(TradeLine::CellCustomer) = kCustomer;
    const LedgerOutcome added
        = InsertTradeRow(*ActiveDB, line, CustomerInfoOf(*ActiveDB, QStringLiteral("1"), SectionSale, CuGeneral));
    check(added.done(), QStringLiteral("a sale line on %1: %2").arg(day, added.message()));
    const QString code = line.cell(TradeLine::CellCode);
    editLine(CurYear, code,
        { { TradeLine::CellOil, kOil }, { TradeLine::CellPrice, QStringLiteral("1200") },
            { TradeLine::CellOCode, QStringLiteral("1") } },
        UpdateRowOil);
    editLine(CurYear, code, { { TradeLine::CellQuantity, litres } }, UpdateRowQuantity);
    if (!collected.isEmpty()) editLine(CurYear, code, { { TradeLine::CellCollect, collected } }, UpdateRowCollect);
}

// The dispenser register, by its keys: F2, the name, the oil kind, OK.
void registerDispenser(const QString& name, const QString& kind)
{
    ModalScript strips([](QDialog* d) { d->reject(); });
    frmOiler* w = ui::Forms::get<frmOiler>();
    w->InitForm();
    drive::showActive(w);
    drive::press(Qt::Key_F2);
    check(w->panelOpen(), QStringLiteral("the dispenser register did not open"));
    drive::typeText(name);
    drive::press(Qt::Key_Return);
    drive::typeText(kind);
    drive::press(Qt::Key_Return);
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    ui::Forms::destroyAll();
}

void make(const QString& app)
{
    const QDir root(app);
    for (const char* sub : { "RDB", "Rpt", "Image", "Maps", "settings" })
        check(root.mkpath(QString::fromLatin1(sub)), QStringLiteral("no folder %1").arg(QString::fromLatin1(sub)));
    // Installed: the template and the postal source as the setup puts them.
    const QString built = QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/RDB/");
    for (const QString& name : { QStringLiteral("OILBasic.MDB"), QStringLiteral("dbPost.mdb") }) {
        const QString target = root.filePath(QStringLiteral("RDB/") + name);
        check(QFile::copy(built + name, target), QStringLiteral("no installed %1").arg(name));
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    settings::setFolder(root.filePath(QStringLiteral("settings")));
    TerminateCatcher ending;

    // The first start, and the year's work.
    startOn(app, kFirstStart, true);
    CustomerInput customer;
    customer.cName = kCustomer;
    customer.uName = QStringLiteral("김한빛");
    customer.tel[0] = QStringLiteral("02-111-2222");
    customer.baseNoPay = QStringLiteral("50000");
    StoreResult r = CustomerStore(ActiveDB).Save(customer);
    check(r.ok, QStringLiteral("customer") + storeFailure(r));
    CustomerInput supplier;
    supplier.section = CuSupplier;
    supplier.cName = QStringLiteral("동해정유");
    r = CustomerStore(ActiveDB).Save(supplier);
    check(r.ok, QStringLiteral("supplier") + storeFailure(r));
    for (const QString& name : { QStringLiteral("김기사"), QStringLiteral("1호차") }) {
        ChargeRow staff;
        staff.name = name;
        r = ChargeStore(ActiveDB).Insert(staff);
        check(r.ok, QStringLiteral("staff") + storeFailure(r));
    }
    OilInput oil;
    oil.name = kOil;
    oil.cost = QStringLiteral("900");
    oil.sale = QStringLiteral("1200");
    oil.initQty = oil.stock = QStringLiteral("5000");
    r = OilStore(ActiveDB).SaveNew(oil);
    check(r.ok, QStringLiteral("oil") + storeFailure(r));
    registerDispenser(QStringLiteral("1번 주유기"), kOil);
    check(ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM Oiler")).toInt() == 1,
        QStringLiteral("no dispenser"));
    enterSale(QStringLiteral("11-20"), QStringLiteral("100"), QStringLiteral("20000"));

    // The carry-over, from the running program.
    const FileBuildResult carried = CarryOverYear(YearDBPath, YearFilePath(kNextYearStart.year()));
    check(carried.ok, QStringLiteral("carry-over: ") + CarryOverFailureText(carried));
    closeProgram();

    // The next year's first day of work, with last year's file beside it.
    startOn(app, kNextYearStart, false);
    enterSale(QStringLiteral("01-05"), QStringLiteral("50"), QString());
    closeProgram();
}

struct Made
{
    std::unique_ptr<QTemporaryDir> root;
    QString folder; // where the made folder lies now
    QString why; // why it could not be made
};

const Made& made()
{
    static Made once = [] {
        Made m;
        m.root = std::make_unique<QTemporaryDir>();
        const QString callersSettings = settings::folder();
        const QString makingAt = m.root->filePath(QStringLiteral("dealer"));
        try {
            make(makingAt);
        } catch (const NotMade& notMade) {
            m.why = notMade.why;
            closeProgram();
        }
        settings::setFolder(callersSettings);
        // Moved whole: what its files remember of the place they were made at leads nowhere now.
        m.folder = m.root->filePath(QStringLiteral("moved"));
        if (m.why.isEmpty() && !QDir().rename(makingAt, m.folder)) m.why = QStringLiteral("the folder could not be moved");
        return m;
    }();
    return once;
}

bool copyFiles(const QString& from, const QString& to)
{
    bool ok = QDir().mkpath(to);
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files)) {
        if (IsDataFolderWorkFile(file.fileName())) continue;
        const QString target = QDir(to).filePath(file.fileName());
        QFile::remove(target);
        ok = QFile::copy(file.filePath(), target) && ok;
        QFile::setPermissions(target, file.permissions() | QFile::WriteOwner);
    }
    return ok;
}

} // namespace

bool CopyInto(const TempAppFolder& app)
{
    const Made& m = made();
    settings::setFolder(app.settingsFolder());
    if (!m.why.isEmpty()) {
        ADD_FAILURE() << "The dealer's folder could not be made: " << m.why.toStdString();
        return false;
    }
    if (!copyFiles(QDir(m.folder).filePath(QStringLiteral("RDB")), app.dbFolder())
        || !copyFiles(QDir(m.folder).filePath(QStringLiteral("settings")), app.settingsFolder())) {
        ADD_FAILURE() << "The dealer's folder could not be copied into " << app.path().toStdString();
        return false;
    }
    return true;
}

} // namespace dealer_folder
