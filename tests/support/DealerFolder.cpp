#include "support/DealerFolder.h"

#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/YearFiles.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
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
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

void sold(const QString& failure) { check(failure.isEmpty(), QStringLiteral("a sale: ") + failure); }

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
    sold(EnterSale(QStringLiteral("11-20"), QStringLiteral("100"), QStringLiteral("20000")));

    // The carry-over, from the running program, late in December as a dealer does it.
    shell::setToday(kCarryOverDay);
    const FileBuildResult carried = CarryOverYear(YearDBPath, YearFilePath(kNextYearStart.year()));
    check(carried.ok, QStringLiteral("carry-over: ") + CarryOverFailureText(carried));
    CloseProgram();

    // The next year's first day of work, with last year's file beside it.
    startOn(app, kNextYearStart, false);
    sold(EnterSale(QStringLiteral("01-05"), QStringLiteral("50")));
    CloseProgram();
}

struct Made
{
    QString folder; // where the made folder lies
    QString why; // why it could not be made
};

// The made folders are kept in the build tree, one per build of the test program: the making is a
// start of the program, and every test process would otherwise pay it again. A lock file orders the
// processes of a run: one makes while the others wait, and a copy taken meanwhile reads a whole folder.
const QString kMadeRoot = QStringLiteral(ORVANE_TEST_BINARY_DIR "/tests/dealer-folder");

// What the making depends on: the test program (the program's code is linked into it) and the
// installed files the folder starts from. A rebuilt program or template leads to a folder made anew.
QString buildKey()
{
    QStringList parts;
    for (const QString& path : { QStringLiteral("/proc/self/exe"), QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/RDB/OILBasic.MDB"),
             QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/RDB/dbPost.mdb") }) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
        parts << QStringLiteral("%1-%2-%3").arg(st.st_size).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    }
    return QString::fromLatin1(QCryptographicHash::hash(parts.join(u'_').toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Held while the made folders are read (shared) or made and swept (alone); let go with the process.
class MadeLock
{
public:
    explicit MadeLock(bool alone)
    {
        m_fd = ::open(QFile::encodeName(kMadeRoot + QStringLiteral("/lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) return;
        while (::flock(m_fd, alone ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~MadeLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    MadeLock(const MadeLock&) = delete;
    MadeLock& operator=(const MadeLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The folder made at makingAt, then moved whole to folder: what its files remember of the place they
// were made at leads nowhere now, as in a folder a dealer moved. "" when made, else why not.
QString makeAndMove(const QString& makingAt, const QString& folder)
{
    QString why;
    const QString callersSettings = settings::folder();
    try {
        make(makingAt);
    } catch (const NotMade& notMade) {
        why = notMade.why;
        CloseProgram();
    }
    settings::setFolder(callersSettings);
    if (why.isEmpty() && !QDir().rename(makingAt, folder)) why = QStringLiteral("the folder could not be moved");
    return why;
}

// The folder of this build, made when no process of the run has made it yet. It is made aside and
// renamed into place once whole, so a process killed while making leaves nothing that is taken for a
// made folder; what such a process left, and the folders of earlier builds, are swept by the next maker.
Made madeInBuildTree(const QString& key)
{
    Made m;
    m.folder = kMadeRoot + QLatin1Char('/') + key;
    {
        MadeLock reading(false);
        if (reading.held() && QFileInfo(m.folder).isDir()) return m;
    }
    MadeLock making(true);
    if (!making.held()) return { {}, QStringLiteral("the lock of the made folders could not be taken") };
    if (QFileInfo(m.folder).isDir()) return m;
    for (const QFileInfo& old : QDir(kMadeRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(old.filePath()).removeRecursively();
    const QString aside = kMadeRoot + QStringLiteral("/making-") + key;
    m.why = makeAndMove(aside + QStringLiteral("/dealer"), m.folder);
    QDir(aside).removeRecursively();
    return m;
}

const Made& made()
{
    static Made once = [] {
        const QString key = buildKey();
        if (!key.isEmpty() && QDir().mkpath(kMadeRoot)) return madeInBuildTree(key);
        // A build tree that cannot be written: made for this process alone.
        static QTemporaryDir root;
        Made m;
        m.folder = root.filePath(QStringLiteral("moved"));
        m.why = root.isValid() ? makeAndMove(root.filePath(QStringLiteral("dealer")), m.folder)
                               : QStringLiteral("no temporary folder");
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

std::optional<TradeLine> SaleLineAsHeld(dao::Database& db, const QString& code, const QString& year)
{
    const std::optional<TradeRow> row = ReadTradeRow(db, code);
    if (!row) return std::nullopt;
    TradeLine line;
    line.TradeMode = SectionSale;
    line.CuClass = CuGeneral;
    line.Year = year;
    line.StockLinked = StockLinked;
    FillLineFromRow(*row, line);
    return line;
}

QString DeleteSaleLine(dao::Database& db, const QString& code, const QString& year)
{
    std::optional<TradeLine> line = SaleLineAsHeld(db, code, year);
    if (!line) return QStringLiteral("sale line %1 unreadable").arg(code);
    const LedgerOutcome out = DeleteTradeLine(db, *line);
    return out.done() ? QString() : QStringLiteral("line %1: %2").arg(code, out.message());
}

QString EditSaleLine(const QString& code, std::initializer_list<std::pair<int, QString>> cells,
    const std::function<LedgerOutcome(TradeLine&)>& write)
{
    std::optional<TradeLine> line = SaleLineAsHeld(*ActiveDB, code, CurYear);
    if (!line) return QStringLiteral("sale line %1 unreadable").arg(code);
    for (const auto& [cell, text] : cells) line->cell(cell) = text;
    const LedgerOutcome out = write(*line);
    return out.done() ? QString() : QStringLiteral("line %1: %2").arg(code, out.message());
}

QString EnterSaleLine(const QString& day, const SaleLine& sale, QString* code)
{
    TradeLine line;
    line.TradeMode = SectionSale;
    line.CuClass = CuGeneral;
    line.Year = CurYear;
    line.StockLinked = StockLinked;
    const std::optional<qint32> next = NextTradeCode(*ActiveDB);
    if (!next) return QStringLiteral("no next ledger code");
    line.cell(TradeLine::CellCode) = QString::number(*next);
    line.cell(TradeLine::CellDate) = day;
    line.cell(TradeLine::CellCuCode) = sale.cuCode;
    line.cell(TradeLine::CellCustomer) = sale.customer;
    const LedgerOutcome added
        = InsertTradeRow(*ActiveDB, line, CustomerInfoOf(*ActiveDB, sale.cuCode, SectionSale, CuGeneral));
    if (!added.done()) return QStringLiteral("a new line on %1: %2").arg(day, added.message());
    const QString stored = line.cell(TradeLine::CellCode);
    if (code) *code = stored;
    QString failure = EditSaleLine(stored,
        { { TradeLine::CellOil, sale.oil }, { TradeLine::CellPrice, sale.price }, { TradeLine::CellOCode, sale.oCode } },
        [](TradeLine& l) { return UpdateRowOil(*ActiveDB, l); });
    if (failure.isEmpty())
        failure = EditSaleLine(stored, { { TradeLine::CellQuantity, sale.litres } },
            [](TradeLine& l) { return UpdateRowQuantity(*ActiveDB, l); });
    if (failure.isEmpty() && !sale.collected.isEmpty())
        failure = EditSaleLine(stored, { { TradeLine::CellCollect, sale.collected } },
            [](TradeLine& l) { return UpdateRowCollect(*ActiveDB, l); });
    return failure;
}

QString EnterSale(const QString& day, const QString& litres, const QString& collected, QString* code)
{
    return EnterSaleLine(day, { .litres = litres, .collected = collected }, code);
}

QString EnterCollection(const QString& day, const QString& amount)
{
    QString code;
    QString failure = EnterSale(day, QStringLiteral("1"), {}, &code);
    if (failure.isEmpty())
        failure = EditSaleLine(code, {}, [](TradeLine& l) { return ChangeToCollectRow(*ActiveDB, l); });
    if (failure.isEmpty())
        failure = EditSaleLine(code, { { TradeLine::CellCollect, amount } },
            [](TradeLine& l) { return UpdateCollectRow(*ActiveDB, l); });
    return failure;
}

QString TodaysDay() { return shell::today().toString(QStringLiteral("MM-dd")); }

bool EnsureMade()
{
    const Made& m = made();
    if (m.why.isEmpty()) return true;
    ADD_FAILURE() << "The dealer's folder could not be made: " << m.why.toStdString();
    return false;
}

bool CopyInto(const TempAppFolder& app)
{
    const Made& m = made();
    settings::setFolder(app.settingsFolder());
    if (!m.why.isEmpty()) {
        ADD_FAILURE() << "The dealer's folder could not be made: " << m.why.toStdString();
        return false;
    }
    // Another build's maker sweeps this build's folder only when it holds the lock alone.
    const MadeLock reading(false);
    if (!QFileInfo(m.folder).isDir()) {
        ADD_FAILURE() << "The dealer's folder " << m.folder.toStdString() << " is gone (swept by another build's run)";
        return false;
    }
    if (!copyFiles(QDir(m.folder).filePath(QStringLiteral("RDB")), app.dbFolder())
        || !copyFiles(QDir(m.folder).filePath(QStringLiteral("settings")), app.settingsFolder())) {
        ADD_FAILURE() << "The dealer's folder could not be copied into " << app.path().toStdString();
        return false;
    }
    return true;
}

void StartOn(const QString& app, const QDate& day)
{
    shell::setToday(day);
    ScriptedResponder noBox;
    try {
        StartUp(app);
    } catch (const ui::ProgramTerminated&) {
        FAIL() << "the program ended at its start";
    }
}

void CloseProgram()
{
    ui::Forms::destroyAll();
    ActiveDB.reset();
    ReleaseDataFolder();
    resetSharedState();
}

void Test::SetUp()
{
    AppFolderTest::SetUp();
    resetSharedState();
    AppPath = m_app.path();
    ASSERT_TRUE(CopyInto(m_app));
}

void Test::TearDown()
{
    CloseProgram();
    AppFolderTest::TearDown();
}

QString Test::rdb(const QString& name) const { return QDir(m_app.dbFolder()).filePath(name); }

QStringList Test::folder() const { return QDir(m_app.dbFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace dealer_folder
