// Every write of the program on a dealer's folder as the program made it (first start with the postal
// upgrade and its links, a year's work, the carry-over, the next year's work): each register, each
// quick-add, a sale line, a payment, a reservation, a tax invoice, a statement, the batch delete, the
// balance check and the re-carry store, with the program started in the old year and in the new one,
// at one desk and while another desk, a process of its own, registers in the other year at the same
// time. Whatever was registered in either year, at either desk, is numbered as one: a code names one
// record in both files. Another desk killed in the middle of its registration or its sale line in the
// other year leaves nothing half-written, and this desk's next registration stores, numbered as one.
#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/FrmMsg.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/YearFiles.h"
#include "customers/BalanceCheck.h"
#include "customers/CustomerStore.h"
#include "customers/frmNewClient.h"
#include "documents/FrmDealList.h"
#include "documents/TaxCandidates.h"
#include "documents/TaxRegister.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/LedgerQueries.h"
#include "ledger/ReserveBook.h"
#include "ledger/YearEnd.h"
#include "ledger/frmTermDel.h"
#include "links/archiver/ArchiverJob.h"
#include "platform/print/LinePrinter.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/print/PdfWords.h"
#include "stock/ChargeStore.h"
#include "stock/OilStore.h"
#include "stock/frmNewCharge.h"
#include "stock/frmNewOil.h"
#include "stock/frmOiler.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/QuickAdd.h"
#include "support/WindowDriver.h"

#include "TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace year_work_sweep_test {

namespace {

// "" when the write stored, else what went wrong.
using Write = std::function<QString()>;

QString storeResult(const StoreResult& r) { return r.ok ? QString() : QStringLiteral("refused: ") + r.error; }

// A new sale line of today to customer 1 of 10 L of oil 1, as the entry window enters it; its code.
QString saleLine(QString* code)
{
    return dealer_folder::EnterSale(shell::today().toString(QStringLiteral("MM-dd")), QStringLiteral("10"), {}, code);
}

// A quick-add window of the entry window, saved; the code it hands back to its caller's box.
template <class Window> QString quickAdd(const std::function<void(Window*)>& fill, const std::function<void(Window*)>& save)
{
    return quick_add::Save<Window>(fill, save) > 0 ? QString() : QStringLiteral("no code handed back");
}

struct WritePath
{
    const char* what;
    Write write;
};

const QList<WritePath>& writePaths()
{
    static const QList<WritePath> paths = {
        { "customer register",
            [] {
                CustomerInput in;
                in.cName = QStringLiteral("새고객");
                in.baseNoPay = QStringLiteral("10000");
                return storeResult(CustomerStore(ActiveDB).Save(in));
            } },
        { "supplier register",
            [] {
                CustomerInput in;
                in.section = CuSupplier;
                in.cName = QStringLiteral("새정유");
                return storeResult(CustomerStore(ActiveDB).Save(in));
            } },
        { "staff and vehicle register",
            [] {
                ChargeRow row;
                row.name = QStringLiteral("2호차");
                return storeResult(ChargeStore(ActiveDB).Insert(row));
            } },
        { "oil register",
            [] {
                OilInput in;
                in.name = QStringLiteral("보일러등유");
                in.cost = QStringLiteral("950");
                in.sale = QStringLiteral("1250");
                in.initQty = in.stock = QStringLiteral("300");
                return storeResult(OilStore(ActiveDB).SaveNew(in));
            } },
        { "dispenser register",
            [] {
                ModalScript strips([](QDialog* d) { d->reject(); });
                frmOiler* w = ui::Forms::get<frmOiler>();
                w->InitForm();
                drive::showActive(w);
                const int before = w->dispenserCount();
                drive::press(Qt::Key_F2);
                drive::typeText(QStringLiteral("2번 주유기"));
                drive::press(Qt::Key_Return);
                drive::typeText(QStringLiteral("실내등유"));
                drive::press(Qt::Key_Return);
                drive::press(Qt::Key_Return);
                QApplication::processEvents();
                const int after = w->dispenserCount();
                ui::Forms::destroyAll();
                return after == before + 1 ? QString() : QStringLiteral("no dispenser added");
            } },
        { "customer quick-add (the sales entry's new customer)",
            [] {
                return quickAdd<frmNewClient>([](frmNewClient* w) { w->InitForm(QStringLiteral("급한고객"), 1, 0); },
                    [](frmNewClient* w) { w->cmdSave_Click(); });
            } },
        { "supplier quick-add",
            [] {
                return quickAdd<frmNewClient>([](frmNewClient* w) { w->InitForm(QStringLiteral("급한정유"), 0, 0); },
                    [](frmNewClient* w) { w->cmdSave_Click(); });
            } },
        { "staff quick-add",
            [] {
                return quickAdd<frmNewCharge>([](frmNewCharge* w) { w->InitForm(QStringLiteral("박기사")); },
                    [](frmNewCharge* w) { w->btnSave_Click(); });
            } },
        { "oil quick-add",
            [] {
                return quickAdd<frmNewOil>(
                    [](frmNewOil* w) {
                        w->InitForm(QStringLiteral("경유"), 1);
                        w->txtInput[1]->setText(QStringLiteral("200"));
                    },
                    [](frmNewOil* w) { w->btnSave_Click(); });
            } },
        { "sale line",
            [] {
                QString code;
                return saleLine(&code);
            } },
        { "payment",
            [] {
                QString code;
                const QString sale = saleLine(&code);
                if (!sale.isEmpty()) return sale;
                const QString changed
                    = dealer_folder::EditSaleLine(code, {}, [](TradeLine& l) { return ChangeToCollectRow(*ActiveDB, l); });
                if (!changed.isEmpty()) return changed;
                return dealer_folder::EditSaleLine(code, { { TradeLine::CellCollect, QStringLiteral("30000") } },
                    [](TradeLine& l) { return UpdateCollectRow(*ActiveDB, l); });
            } },
        { "reservation",
            [] {
                ReserveEntry entry;
                entry.customer = ReadReserveCustomer(*ActiveDB, 1);
                entry.phone = QStringLiteral("02-111-2222");
                entry.dealDate = shell::today();
                entry.rDate = shell::today().addDays(2);
                const int written = InsertReservation(*ActiveDB, entry);
                return written == 1 ? QString() : ReserveFailureText(written, QStringLiteral("not stored"));
            } },
        { "tax invoice",
            [] {
                const QString year = CurYear;
                const CandidateConditions period { TaxGrouping::ByPeriod, year + QStringLiteral("-01-01"),
                    year + QStringLiteral("-12-31"), 0 };
                QList<TaxCandidate> candidates;
                dao::Error error;
                if (!LoadTaxCandidates(ActiveDB, period, &candidates, &error)) return error.description;
                const auto buyer = std::find_if(
                    candidates.begin(), candidates.end(), [](const TaxCandidate& c) { return c.cuCode == 1; });
                if (buyer == candidates.end()) return QStringLiteral("no sale to invoice");
                const std::unique_ptr<TaxRegister> reg = TaxRegister::open(&error);
                if (!reg) return error.description;
                TaxInvoice invoice;
                invoice.IssueDate = shell::today().toString(Qt::ISODate);
                invoice.DealDate = year + QStringLiteral("-01");
                invoice.CuCode = 1;
                invoice.CuName = QStringLiteral("한빛상회");
                const auto split = SplitVat(buyer->amount, VatMode::Included);
                if (!split) return QStringLiteral("no split");
                invoice.SaleKum = qint32(split->supply);
                invoice.VatKum = qint32(split->tax);
                invoice.SumKum = qint32(split->total);
                invoice.DealList = CandidateItemText(*buyer, period.grouping);
                return reg->RecordTaxInvoice(invoice, TaxSource { ActiveDB->path(), period, *buyer })
                    ? QString()
                    : reg->lastError().description;
            } },
        { "statement",
            [] {
                // Printed on the full sheet into the PDF folder, from the month's sale lines as listed.
                const QString folder = QDir(AppPath).filePath(QStringLiteral("printed"));
                QDir().mkpath(folder);
                print::setPdfFolder(folder);
                ModalScript paper([](QDialog* d) {
                    if (auto* msg = qobject_cast<FrmMsg*>(d)) {
                        msg->findChild<QRadioButton*>(QStringLiteral("OptPrint_2"))->setChecked(true);
                        msg->findChild<QPushButton*>(QStringLiteral("btnEnvel"))->click();
                    }
                });
                FrmDealList* w = ui::Forms::get<FrmDealList>();
                w->InitForm();
                drive::showActive(w);
                const int listed = w->LineCount();
                w->btnPrint->click();
                QApplication::processEvents();
                w->close();
                ui::Forms::destroyAll();
                const QStringList printed = QDir(folder).entryList({ QStringLiteral("*.pdf") }, QDir::Files);
                if (listed == 0 || printed.size() != 1)
                    return QStringLiteral("%1 lines listed, %2 statements printed").arg(listed).arg(printed.size());
                return readPdfWords(QDir(folder).filePath(printed.front())).find(QStringLiteral("한빛상회")).isEmpty()
                    ? QStringLiteral("the statement names no customer")
                    : QString();
            } },
        { "batch delete",
            [] {
                // Today's sale lines, by the window's default period of today.
                const auto todaysSales = [] {
                    return ActiveDB
                        ->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE Section = ? AND DealDate = ?"),
                            { int(SectionSale), shell::today().toString(Qt::ISODate) })
                        .toInt();
                };
                const int before = todaysSales();
                frmTermDel* w = ui::Forms::get<frmTermDel>();
                drive::showActive(w);
                w->Check1_0->setChecked(false);
                w->Check1_1->setChecked(true);
                w->Check1_2->setChecked(false);
                QStringList strips;
                {
                    ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
                    ScriptedResponder asked;
                    if (before > 0) asked.expectContains(QStringLiteral("%1건의 전표를 삭제하시겠습니까?").arg(before), ui::Answer::Yes);
                    w->btnSearch->click();
                }
                ui::Forms::destroyAll();
                const QString told = QStringLiteral("%1건의 전표를 삭제했습니다.").arg(before);
                return before > 0 && todaysSales() == 0 && strips == QStringList { told }
                    ? QString()
                    : QStringLiteral("%1 of today's %2 sale lines left: %3")
                          .arg(todaysSales())
                          .arg(before)
                          .arg(strips.join(u'|'));
            } },
        { "balance check",
            [] { return CheckBalances(ActiveDB).ok ? QString() : QStringLiteral("not done"); } },
        { "re-carry",
            [] {
                const RecarryResult r = RecarryBalances(YearFilePath(2026), YearFilePath(2027), {}, {});
                return r.outcome == RecarryResult::Done ? QString() : RecarryFailureText(r.error);
            } },
    };
    return paths;
}

struct Setting
{
    int year; // the year the program is started in
    bool twoDesks;
};

std::string settingName(const ::testing::TestParamInfo<Setting>& info)
{
    return "In" + std::to_string(info.param.year) + (info.param.twoDesks ? "AtTwoDesks" : "AtOneDesk");
}

// A copy of the dealer's folder, the program not yet started.
class DealerFolderWork : public dealer_folder::Test
{
protected:
    // The other year's file, of the two.
    QString otherYearFile(int year) const
    {
        return rdb(year == 2026 ? dealer_folder::kNewYearFile : dealer_folder::kOldYearFile);
    }

    // The program started in that year, up to the log-in.
    void startProgram(int year)
    {
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, year == 2026 ? QDate(2026, 12, 28) : QDate(2027, 1, 6)));
        ASSERT_EQ(CurYear, QString::number(year));
    }

    // Every code of the kind's table in both files that names two different records.
    QStringList codesNamingTwoRecords(const QString& table, const QString& name) const
    {
        QMap<QString, QString> older;
        for (const QString& row :
            rowsOf(rdb(dealer_folder::kOldYearFile), QStringLiteral("SELECT Code, %1 FROM %2").arg(name, table)))
            older.insert(row.section(u'|', 0, 0), row.section(u'|', 1));
        QStringList clashes;
        for (const QString& row :
            rowsOf(rdb(dealer_folder::kNewYearFile), QStringLiteral("SELECT Code, %1 FROM %2").arg(name, table))) {
            const QString code = row.section(u'|', 0, 0);
            if (older.contains(code) && older.value(code) != row.section(u'|', 1))
                clashes << table + QLatin1Char(' ') + code + QLatin1Char(' ') + older.value(code) + QLatin1Char('/')
                        + row.section(u'|', 1);
        }
        return clashes;
    }
};

class YearWorkSweepTest : public DealerFolderWork, public ::testing::WithParamInterface<Setting>
{
protected:
    void TearDown() override
    {
        m_otherDesk.reset();
        DealerFolderWork::TearDown();
    }

    // Another copy of the program working in the other year's file, as a process of its own.
    void startOtherDesk(const QString& mode, const QStringList& args)
    {
        m_otherDesk = std::make_unique<DbPeer>(
            QStringList { mode, otherYearFile(GetParam().year) } + args, m_app.settingsFolder());
        ASSERT_TRUE(m_otherDesk->waitReady()) << m_otherDesk->errors().toStdString();
    }
    // It registered someone, and nothing it tried was refused.
    void endOtherDesk()
    {
        if (!m_otherDesk) return;
        const QString output = m_otherDesk->finish();
        EXPECT_TRUE(output.contains(QStringLiteral("\nc"))) << "the other desk registered nobody";
        EXPECT_TRUE(output.endsWith(QStringLiteral("refused 0\n")))
            << output.right(200).toStdString() << m_otherDesk->errors().toStdString();
        m_otherDesk.reset();
    }

    TerminateCatcher m_ending;
    std::unique_ptr<DbPeer> m_otherDesk;
};

class PostalRebuildBesideAWriteTest : public DealerFolderWork
{
};

// The other desk's work in the other year's file, and the file whose commit it is killed just before.
struct Kill
{
    const char* name;
    int year; // the year this desk works in
    const char* work; // "register" (a customer) or "sale" (a sale line)
    const char* before; // the file whose commit it did not reach
    int used; // customer codes its work used up all the same (a file's mark it committed)
};

std::string killName(const ::testing::TestParamInfo<Kill>& info) { return info.param.name; }
void PrintTo(const Kill& kill, std::ostream* os) { *os << kill.name; }

class KilledDeskTest : public DealerFolderWork, public ::testing::WithParamInterface<Kill>
{
protected:
    TerminateCatcher m_ending;
};

TEST_P(YearWorkSweepTest, EveryWriteStoresAndOneNumberingHolds)
{
    const Setting setting = GetParam();
    ASSERT_NO_FATAL_FAILURE(startProgram(setting.year));
    // The other desk keeps registering in the other year while this one works.
    if (setting.twoDesks) startOtherDesk(QStringLiteral("registering"), { QStringLiteral("옆자리") });

    for (const WritePath& path : writePaths()) {
        SCOPED_TRACE(path.what);
        ScriptedResponder noBox;
        EXPECT_EQ(path.write().toStdString(), "");
        EXPECT_FALSE(ActiveDB->inTransaction());
    }
    endOtherDesk();

    // The backup and the restore, with every copy of the program closed as the archiver asks; then the
    // restored folder is worked on again, at both desks.
    dealer_folder::CloseProgram();
    const QString backups = QDir(m_app.path()).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const archiver::JobResult backup = archiver::Backup(m_app.dbFolder(), backups, false);
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    const archiver::JobResult restore = archiver::Restore(m_app.dbFolder(), backup.file);
    ASSERT_TRUE(restore.ok) << restore.message.toStdString();
    ASSERT_NO_FATAL_FAILURE(startProgram(setting.year));
    if (setting.twoDesks) startOtherDesk(QStringLiteral("register"), { QStringLiteral("5"), QStringLiteral("복구후") });
    {
        SCOPED_TRACE("customer register after the restore");
        ScriptedResponder noBox;
        EXPECT_EQ(writePaths().front().write().toStdString(), "");
    }
    endOtherDesk();

    for (const auto& [table, name] : { std::pair { "Customer", "C_Name" }, std::pair { "Charge", "Name" },
             std::pair { "Oil", "Name" } })
        EXPECT_EQ(codesNamingTwoRecords(QString::fromLatin1(table), QString::fromLatin1(name)), QStringList {});
}

// A template installed again comes with its postal table empty and is filled at the next start, while
// another desk is in the middle of a write in a year file that reads that table through its link.
// The write holds its own file only: the rebuild neither waits for it nor fails, and the write commits.
TEST_F(PostalRebuildBesideAWriteTest, IsNotHeldUpByTheWriteNorFails)
{
    const QString installed = QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/RDB/OILBasic.MDB");
    const QString templ = rdb(QStringLiteral("OILBasic.MDB"));
    ASSERT_TRUE(QFile::remove(templ) && QFile::copy(installed, templ));
    QFile::setPermissions(templ, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(rowsOf(templ, QStringLiteral("SELECT count(*) FROM PostCode")), QStringList { QStringLiteral("0") });

    DbPeer otherDesk({ QStringLiteral("holdwrite"), rdb(dealer_folder::kOldYearFile) }, m_app.settingsFolder());
    ASSERT_TRUE(otherDesk.waitReady()) << otherDesk.errors().toStdString();
    shell::setToday(QDate(2027, 1, 6));
    TerminateCatcher ending;
    QElapsedTimer took;
    took.start();
    {
        ScriptedResponder noBox;
        ASSERT_NO_THROW(StartUp(m_app.path()));
    }
    EXPECT_LT(took.elapsed(), 2500) << "the start waited for the other desk";
    EXPECT_NE(rowsOf(templ, QStringLiteral("SELECT count(*) FROM PostCode")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(ActiveDB->scalar(QStringLiteral("SELECT count(*) FROM PostCode")),
        rowsOf(templ, QStringLiteral("SELECT count(*) FROM PostCode")).value(0).toInt());
    EXPECT_EQ(otherDesk.finish(), QStringLiteral("ready\ncommitted\n"));
}

// The other desk is killed (SIGKILL) in the middle of its work: with every row written and no file
// committed, or with the neighbouring year's file committed and its own not. Its work is in neither
// file, no journal is left, both files are whole, and this desk's next registration stores above every
// code either file ever handed out, so the two files go on numbering as one.
TEST_P(KilledDeskTest, LeavesNothingHalfWrittenAndThisDesksRegistrationStores)
{
    const Kill kill = GetParam();
    ASSERT_NO_FATAL_FAILURE(startProgram(kill.year));
    const QString files[] = { rdb(dealer_folder::kOldYearFile), rdb(dealer_folder::kNewYearFile) };
    const QString rows = QStringLiteral("SELECT (SELECT count(*) FROM Customer), (SELECT count(*) FROM Trade)");
    const QStringList before = rowsOf(files[0], rows) + rowsOf(files[1], rows);

    DbPeer otherDesk({ QStringLiteral("stopped"), otherYearFile(kill.year), QString::fromLatin1(kill.work),
                         QString::fromLatin1(kill.before), QStringLiteral("죽은등록") },
        m_app.settingsFolder());
    ASSERT_TRUE(otherDesk.waitReady()) << otherDesk.output().toStdString() << otherDesk.errors().toStdString();
    otherDesk.kill();

    ScriptedResponder noBox;
    CustomerInput customer;
    customer.cName = QStringLiteral("다음고객");
    const StoreResult registered = CustomerStore(ActiveDB).Save(customer);
    ASSERT_TRUE(registered.ok) << registered.error.toStdString();
    // The folder's customers are 1 and 2.
    EXPECT_EQ(registered.code, 3 + kill.used);
    ChargeRow staff;
    staff.name = QStringLiteral("다음기사");
    const StoreResult staffed = ChargeStore(ActiveDB).Insert(staff);
    ASSERT_TRUE(staffed.ok) << staffed.error.toStdString();
    EXPECT_EQ(noBox.shown(), QStringList {});

    EXPECT_EQ(QDir(m_app.dbFolder()).entryList({ QStringLiteral("*-journal") }, QDir::Files), QStringList {});
    const QString marks = QStringLiteral("%1|%2").arg(registered.code).arg(staffed.code);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(rowsOf(file, QStringLiteral("PRAGMA integrity_check")), QStringList { QStringLiteral("ok") });
        EXPECT_EQ(rowsOf(file, QStringLiteral("SELECT count(*) FROM Customer WHERE C_Name = '죽은등록'")),
            QStringList { QStringLiteral("0") });
        EXPECT_EQ(rowsOf(file,
                      QStringLiteral("SELECT (SELECT LastCode FROM CustomerCodeMark), (SELECT LastCode FROM ChargeCodeMark)")),
            QStringList { marks });
    }
    // The other year's file holds what it held; this one only this desk's new customer besides.
    const int mine = kill.year == 2026 ? 0 : 1;
    EXPECT_EQ(rowsOf(files[1 - mine], rows), QStringList { before.value(1 - mine) });
    EXPECT_EQ(rowsOf(files[mine], QStringLiteral("SELECT count(*) FROM Customer")),
        QStringList { QString::number(before.value(mine).section(u'|', 0, 0).toInt() + 1) });
    for (const auto& [table, name] : { std::pair { "Customer", "C_Name" }, std::pair { "Charge", "Name" } })
        EXPECT_EQ(codesNamingTwoRecords(QString::fromLatin1(table), QString::fromLatin1(name)), QStringList {});
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, KilledDeskTest,
    ::testing::Values(Kill { "RegisteringIn2027BeforeAnyCommit", 2026, "register", "OIL2026.MDB", 0 },
        Kill { "RegisteringIn2027With2026Committed", 2026, "register", "OIL2027.MDB", 1 },
        Kill { "RegisteringIn2026BeforeAnyCommit", 2027, "register", "OIL2027.MDB", 0 },
        Kill { "RegisteringIn2026With2027Committed", 2027, "register", "OIL2026.MDB", 1 },
        Kill { "SavingASaleLineIn2027", 2026, "sale", "OIL2027.MDB", 0 },
        Kill { "SavingASaleLineIn2026", 2027, "sale", "OIL2026.MDB", 0 }),
    killName);

INSTANTIATE_TEST_SUITE_P(BothYearsOneAndTwoDesks, YearWorkSweepTest,
    ::testing::Values(Setting { 2026, false }, Setting { 2027, false }, Setting { 2026, true }, Setting { 2027, true }),
    settingName);

} // namespace

} // namespace year_work_sweep_test
