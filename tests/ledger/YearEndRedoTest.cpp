// A redo of the year-end over a new year that holds work of its own (registrations, reservations,
// invoices), two desks re-carrying at once, and a re-carry killed at each step, on a dealer's folder as
// the program made it: first start in November, the carry-over into 2027, a January start.
#include "ledger/FrmTransfer.h"
#include "ledger/YearEnd.h"

#include "app/Startup.h"
#include "core/DataFolderLock.h"
#include "core/YearPair.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/ReserveBook.h"
#include "stock/ChargeStore.h"
#include "stock/OilStore.h"

#include "core/CoreFixture.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/FaultVfs.h"
#include "support/TestHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

namespace year_end_redo_test {

namespace {

class YearEndRedoTest : public dealer_folder::Test
{
protected:
    // The new year's January sale taken out again by the ledger: the new year holds no line of its own.
    void takeOutTheJanuarySale()
    {
        const QStringList january = rowsOf(newYear(), QStringLiteral("SELECT Code FROM Trade WHERE CuCode = 1"));
        ASSERT_EQ(january.size(), 1);
        DbPtr next = dao::Database::open(newYear());
        ASSERT_TRUE(next);
        ASSERT_EQ(dealer_folder::DeleteSaleLine(*next, january.value(0), QStringLiteral("2027")).toStdString(), "");
    }

    TerminateCatcher m_ending;
};

// The question of a redo over a begun year, offering the re-carry.
QString begunQuestion(const QString& found)
{
    return QStringLiteral("2027년도 파일에는 이미 그 해에 입력한 자료가 있습니다.\r\n") + found
        + QStringLiteral("\r\n년도이월작업을 다시 하면 이 자료가 지워지므로 하지 않습니다.\r\n\r\n"
                         "대신 2026년도의 최종 잔액과 재고를 2027년도의 기초로 다시 이월하시겠습니까?\r\n"
                         "(입력한 자료는 그대로 남습니다.)");
}

// In December, with the new year holding one kind of its own work and no sale line: the redo says
// what it found, builds nothing over it, and the re-carry it offers keeps it.
TEST_F(YearEndRedoTest, ARedoOverANewYearHoldingOnlyItsOwnWorkNamesItAndKeepsIt)
{
    struct Case
    {
        const char* what;
        bool keepSale; // the January sale stays
        std::function<bool(const DbPtr& next)> enter;
        QString found;
        QString kept; // a query on the new year that holds the work as it was entered
    };
    const Case cases[] = {
        { "a customer owing 30,000", false,
            [](const DbPtr& next) {
                CustomerInput in;
                in.cName = QStringLiteral("새봄상회");
                in.baseNoPay = QStringLiteral("30000");
                return CustomerStore(next).Save(in).ok;
            },
            QStringLiteral("거래처 1곳(새봄상회, 초기미수 30,000)"),
            QStringLiteral("SELECT C_Name, BaseNoPay FROM Customer WHERE C_Name = '새봄상회'") },
        { "a supplier owed 12,000", false,
            [](const DbPtr& next) {
                CustomerInput in;
                in.section = CuSupplier;
                in.cName = QStringLiteral("서해유통");
                in.baseNoPay = QStringLiteral("12000");
                return CustomerStore(next).Save(in).ok;
            },
            QStringLiteral("거래처 1곳(서해유통, 초기미불 12,000)"),
            QStringLiteral("SELECT C_Name, BaseNoPay FROM Customer WHERE C_Name = '서해유통'") },
        { "an oil with 1,000 L", false,
            [](const DbPtr& next) {
                OilInput in;
                in.name = QStringLiteral("특등유");
                in.cost = QStringLiteral("1000");
                in.sale = QStringLiteral("1300");
                in.stock = in.initQty = QStringLiteral("1000");
                return OilStore(next).SaveNew(in).ok;
            },
            QStringLiteral("석유 1종(특등유, 기초재고 1,000)"),
            QStringLiteral("SELECT o.Name, t.Quantity FROM Oil AS o JOIN Trade AS t ON t.Section = 2 AND t.OCode = o.Code "
                           "WHERE o.Name = '특등유'") },
        { "a driver and a vehicle", false,
            [](const DbPtr& next) {
                ChargeRow driver;
                driver.name = QStringLiteral("박기사");
                ChargeRow truck;
                truck.name = QStringLiteral("2호차");
                return ChargeStore(next).Insert(driver).ok && ChargeStore(next).Insert(truck).ok;
            },
            QStringLiteral("담당/차량 2명(박기사; 2호차)"),
            QStringLiteral("SELECT Name FROM Charge WHERE Name IN ('박기사', '2호차') ORDER BY Code") },
        { "a dispenser", false,
            [](const DbPtr& next) {
                // As the dispenser register writes it.
                return next->execute(QStringLiteral("INSERT INTO Oiler (Code, Name, OilKind, Rest, Meter, EditDate) "
                                                    "VALUES ((SELECT ifnull(max(Code), 0) + 1 FROM Oiler), '2번 주유기', "
                                                    "'실내등유', 400, 0, '2027-01-05 09:00')"))
                    == 1;
            },
            QStringLiteral("주유기 1대(2번 주유기)"), QStringLiteral("SELECT Name, Rest FROM Oiler WHERE Name = '2번 주유기'") },
        { "a delivery reservation", false,
            [](const DbPtr& next) {
                ReserveEntry entry;
                entry.customer = ReserveCustomer { 1, CuGeneral, QStringLiteral("한빛상회"), {}, {}, {}, {}, {}, {} };
                entry.rDate = QDate(2027, 1, 8);
                return InsertReservation(*next, entry) == 1;
            },
            QStringLiteral("배달 예약 1건"), QStringLiteral("SELECT CuCode, RDate FROM Trade WHERE Reserve = 1") },
        { "the January sale invoiced", true,
            [](const DbPtr& next) {
                const QVariant sale = next->scalar(QStringLiteral("SELECT Code FROM Trade WHERE CuCode = 1"));
                const DbPtr tax = dao::Database::open(JoinPath(DBFolder, QStringLiteral("dbTax.mdb")));
                return tax && sale.isValid()
                    && tax->execute(QStringLiteral("INSERT INTO TaxLink (SeqNum, LedgerFile, Code) VALUES ('2701-001', "
                                                   "'OIL2027.MDB', ?)"),
                           { sale })
                    == 1;
            },
            QStringLiteral("2027-01-05부터 입력한 거래 1건\r\n발행한 세금계산서 1장"),
            QStringLiteral("SELECT Code FROM Trade WHERE CuCode = 1") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dealer_folder::CloseProgram();
        AppPath = m_app.path();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
        ASSERT_EQ(CurYear, QStringLiteral("2026"));
        if (!c.keepSale) takeOutTheJanuarySale();
        if (HasFatalFailure()) return;
        {
            const DbPtr next = dao::Database::open(newYear());
            ASSERT_TRUE(next && c.enter(next));
        }
        const QStringList entered = rowsOf(newYear(), c.kept);
        ASSERT_FALSE(entered.isEmpty());
        const QStringList files = folder();

        ScriptedResponder messages;
        messages.expect(begunQuestion(c.found), QStringLiteral("이월 작업"), ui::Answer::Yes);
        messages.expect(RecarryDoneText(2027), QStringLiteral("Orvane"));
        YearCarryOverCommand(nullptr);
        EXPECT_FALSE(messages.pending()) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(rowsOf(newYear(), c.kept), entered);
        EXPECT_EQ(folder(), files) << "nothing set aside, nothing half made";
    }
}

// Desk B registers 새봄상회 owing 30,000 in the new year while desk A's carry-over window is up, and
// quits. A's start is refused, naming the customer; the redo asked again offers the re-carry, which
// keeps it and its 30,000.
TEST_F(YearEndRedoTest, ACustomerAnotherDeskRegisteredInTheNewYearIsNeverBuiltOver)
{
    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    takeOutTheJanuarySale();
    if (HasFatalFailure()) return;
    const QString saebom = QStringLiteral("SELECT C_Name, BaseNoPay, TotNoPay FROM Customer WHERE C_Name = '새봄상회'");
    {
        ScriptedResponder messages;
        messages.expect(CarryOverQuestion(2026), QStringLiteral("이월 작업"), ui::Answer::Yes);
        ModalScript script([&](QDialog* dialog) {
            auto* w = qobject_cast<FrmTransfer*>(dialog);
            ASSERT_NE(w, nullptr);
            DbPeer deskB({ QStringLiteral("owing"), newYear(), QStringLiteral("새봄상회"), QStringLiteral("30000") },
                m_app.settingsFolder());
            const QString out = deskB.finish();
            ASSERT_TRUE(out.startsWith(QStringLiteral("c"))) << out.toStdString() << deskB.errors().toStdString();
            messages.expectContains(QStringLiteral("오류 내용 : ") + QStringLiteral("2027년도 파일에는 이미 그 해에 입력한 자료가 있습니다.\r\n"
                                                                                 "거래처 1곳(새봄상회, 초기미수 30,000)"));
            w->btnStart->click();
            EXPECT_EQ(w->spnprogress->value(), 0);
            w->btnExit->click();
        });
        YearCarryOverCommand(nullptr);
        EXPECT_FALSE(messages.pending()) << messages.shown().join(u'|').toStdString();
    }
    EXPECT_EQ(rowsOf(newYear(), saebom), QStringList { "새봄상회|30000|30000" });
    EXPECT_EQ(folder().filter(QStringLiteral(".bak")), QStringList {});

    ScriptedResponder messages;
    messages.expect(begunQuestion(QStringLiteral("거래처 1곳(새봄상회, 초기미수 30,000)")), QStringLiteral("이월 작업"),
        ui::Answer::Yes);
    messages.expect(RecarryDoneText(2027), QStringLiteral("Orvane"));
    YearCarryOverCommand(nullptr);
    EXPECT_FALSE(messages.pending()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(rowsOf(newYear(), saebom), QStringList { "새봄상회|30000|30000" });
}

// A pair of year files an earlier version made (no carry-over mark), 한빛상회 called 한빛상회(본점) in
// 2027 and owing more in 2026 since. Two desks re-carry.
class RecarryTwoDesksTest : public YearEndRedoTest
{
protected:
    void SetUp() override
    {
        YearEndRedoTest::SetUp();
        if (HasFatalFailure()) return;
        execOn(newYear(), { QStringLiteral("DROP TABLE CarryOverMark"),
                              QStringLiteral("UPDATE Customer SET C_Name = '한빛상회(본점)' WHERE Code = 1") });
        execOn(oldYear(), { QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 7000 WHERE Code = 1") });
        dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
        ASSERT_EQ(CurYear, QStringLiteral("2027"));
        final2026 = rowsOf(oldYear(), QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = 1")).value(0);
        opening2027 = rowsOf(newYear(), QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 1")).value(0);
        ASSERT_NE(final2026, opening2027);
    }
    QString opening() const { return rowsOf(newYear(), QStringLiteral("SELECT BaseNoPay FROM Customer WHERE Code = 1")).value(0); }
    std::optional<bool> keptAnswer() const
    {
        const DbPtr db = dao::Database::open(newYear());
        const std::optional<CarriedMark> mark = db ? CarriedFrom(*db, dealer_folder::kOldYearFile) : std::nullopt;
        return mark ? mark->answer(CodeKind::Customer, 1) : std::nullopt;
    }
    static QString recarryQuestion() { return QStringLiteral("전년도(2026) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?"); }
    static QString clashLine() { return QStringLiteral("거래처 1 : 2026년 한빛상회 / 2027년 한빛상회(본점)"); }

    QString final2026;
    QString opening2027;
};

// Both asked before either holds the file: A answers 예 and saves first, B answers 아니오 and saves
// after. What A kept and carried stands, and B's boxes say so rather than that it was left.
TEST_F(RecarryTwoDesksTest, AnAnswerKeptMeanwhileAtAnotherDeskStandsAndIsSaid)
{
    DbPeer deskA({ QStringLiteral("recarry"), oldYear(), newYear(), QStringLiteral("asked"), QStringLiteral("yes") },
        m_app.settingsFolder());
    ASSERT_TRUE(deskA.waitReady()) << deskA.errors().toStdString();
    QStringList shown;
    const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
        shown << request.text;
        if (request.text.startsWith(QStringLiteral("거래처 1번의 이름이"))) {
            deskA.release();
            const QString out = deskA.finish();
            EXPECT_EQ(out, QStringLiteral("ready\ndone\n")) << deskA.errors().toStdString();
            return ui::Answer::No;
        }
        return request.text == recarryQuestion() ? ui::Answer::Yes : ui::Answer::Ok;
    });
    BalanceRecarryCommand(nullptr);
    ui::setResponder(previous);
    ASSERT_EQ(shown.size(), 4) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.value(1).startsWith(QStringLiteral("거래처 1번의 이름이")));
    EXPECT_EQ(shown.value(2), RecarryAnsweredElsewhereText({ clashLine() }));
    EXPECT_EQ(shown.value(3), RecarryDoneText(2027));
    EXPECT_EQ(keptAnswer(), std::optional<bool>(true));
    EXPECT_EQ(opening(), final2026);
}

// One desk holds the folder for its re-carry (or a carry-over): another desk starting one meanwhile,
// or reaching its write after its questions, is told so and writes nothing. Once the first is done,
// the second goes through, asked nothing the first kept.
TEST_F(RecarryTwoDesksTest, ASecondReCarryWhileOneHoldsTheFolderIsToldAndWritesNothing)
{
    struct Case
    {
        const char* what;
        bool asked; // the second desk is asked first, then finds the folder held
    };
    for (const Case& c : { Case { "started meanwhile", false }, Case { "asked, then held", true } }) {
        SCOPED_TRACE(c.what);
        const QStringList before = rowsOf(newYear(), QStringLiteral("SELECT * FROM Customer ORDER BY Code"));
        std::unique_ptr<DbPeer> deskA;
        const auto startA = [&] {
            deskA = std::make_unique<DbPeer>(
                QStringList { QStringLiteral("recarry"), oldYear(), newYear(), QStringLiteral("held"), QStringLiteral("yes") },
                m_app.settingsFolder());
            return deskA->waitReady();
        };
        if (!c.asked) {
            ASSERT_TRUE(startA()) << deskA->errors().toStdString();
        }
        QStringList shown;
        const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
            shown << request.text;
            if (request.text.startsWith(QStringLiteral("거래처 1번의 이름이"))) {
                EXPECT_TRUE(startA());
                return ui::Answer::Yes;
            }
            return request.text == recarryQuestion() ? ui::Answer::Yes : ui::Answer::Ok;
        });
        BalanceRecarryCommand(nullptr);
        ui::setResponder(previous);
        ASSERT_TRUE(deskA);
        EXPECT_EQ(shown.last(), CarryOverBusyText()) << shown.join(u'|').toStdString();
        EXPECT_EQ(shown.size(), c.asked ? 3 : 2);
        EXPECT_EQ(rowsOf(newYear(), QStringLiteral("SELECT * FROM Customer ORDER BY Code")), before);

        deskA->release();
        EXPECT_EQ(deskA->finish(), QStringLiteral("ready\ndone\n")) << deskA->errors().toStdString();
        EXPECT_EQ(opening(), final2026);
        ScriptedResponder messages;
        messages.expect(recarryQuestion(), QStringLiteral("Orvane"), ui::Answer::Yes);
        messages.expect(RecarryDoneText(2027), QStringLiteral("Orvane"));
        BalanceRecarryCommand(nullptr);
        EXPECT_FALSE(messages.pending());
        EXPECT_EQ(keptAnswer(), std::optional<bool>(true));
        // The next case starts from the pair as it was.
        execOn(newYear(), { QStringLiteral("DROP TABLE CarryOverMark"), QStringLiteral("DROP TABLE IF EXISTS CarryOverAnswer"), QStringLiteral("DROP TABLE IF EXISTS CarryOverStock") });
    }
}

// The re-carry killed at every file event of its run, a process of its own: the new year is wholly
// as it was or wholly re-carried, no engine journal stays once it is read, the file is whole, and
// the next re-carry goes through and leaves nothing of the work in the folder.
TEST_F(YearEndRedoTest, AReCarryKilledAtEachStepLeavesTheNewYearWholeOldOrNew)
{
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    ActiveDB.reset();
    // December after the carry-over: 한빛상회 owes 9,000 more, 실내등유 sold 80 L more.
    execOn(oldYear(), { QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 9000 WHERE Code = 1"),
                          QStringLiteral("UPDATE Oil SET Stock = Stock - 80 WHERE Code = 1") });
    const QString figures = QStringLiteral(
        "SELECT 'c' || Code, BaseNoPay, TotNoPay FROM Customer UNION ALL SELECT 'o' || Code, Stock, "
        "(SELECT Quantity FROM Trade WHERE rowid = (SELECT min(rowid) FROM Trade WHERE Section = 2 AND OCode = Oil.Code)) "
        "FROM Oil ORDER BY 1");
    const QStringList before = rowsOf(newYear(), figures);
    QStringList after;
    {
        // The whole run on a copy of the pair, for what a finished one leaves.
        const QString twin = QDir(m_app.path()).filePath(QStringLiteral("twin"));
        ASSERT_TRUE(QDir().mkpath(twin));
        ASSERT_TRUE(QFile::copy(oldYear(), QDir(twin).filePath(dealer_folder::kOldYearFile)));
        ASSERT_TRUE(QFile::copy(newYear(), QDir(twin).filePath(dealer_folder::kNewYearFile)));
        const RecarryResult done = RecarryBalances(
            QDir(twin).filePath(dealer_folder::kOldYearFile), QDir(twin).filePath(dealer_folder::kNewYearFile), {}, {});
        ASSERT_EQ(done.outcome, RecarryResult::Done) << done.error.description.toStdString();
        after = rowsOf(QDir(twin).filePath(dealer_folder::kNewYearFile), figures);
        ASSERT_NE(after, before);
    }
    const QString journal = newYear() + QStringLiteral("-journal");
    const QString pristine = QDir(m_app.path()).filePath(QStringLiteral("pristine.mdb"));
    ASSERT_TRUE(QFile::copy(newYear(), pristine));
    bool finished = false;
    int kills = 0;
    for (int n = 1; n <= 200 && !finished; ++n) {
        SCOPED_TRACE(n);
        const faultvfs::RunEnd end = faultvfs::runKilledAtEvent(
            n, [this] { return RecarryBalances(oldYear(), newYear(), {}, {}).outcome == RecarryResult::Done; });
        ASSERT_NE(end, faultvfs::RunEnd::Lost);
        ASSERT_NE(end, faultvfs::RunEnd::Failed) << "the re-carry failed";
        finished = end == faultvfs::RunEnd::Finished;
        if (!finished) ++kills;

        // Read as the program opens the year, which takes back what a killed write left half done.
        {
            const DbPtr db = dao::Database::open(newYear());
            ASSERT_TRUE(db);
            const QStringList now = rowsOf(db, figures);
            EXPECT_TRUE(now == before || now == after) << now.join(u' ').toStdString();
        }
        // The folder is free again: the next re-carry goes through and leaves nothing of either run.
        const RecarryResult again = RecarryBalances(oldYear(), newYear(), {}, {});
        ASSERT_EQ(again.outcome, RecarryResult::Done) << again.error.description.toStdString();
        EXPECT_EQ(rowsOf(newYear(), figures), after);
        EXPECT_FALSE(QFileInfo::exists(journal)) << "the engine's journal stayed";
        EXPECT_FALSE(folder().contains(DataFolderWorkLockName()));
        EXPECT_EQ(rowsOf(newYear(), QStringLiteral("PRAGMA integrity_check")), QStringList { QStringLiteral("ok") });
        ASSERT_TRUE(QFile::remove(newYear()) && QFile::copy(pristine, newYear()));
    }
    EXPECT_TRUE(finished) << "the re-carry never ran to its end";
    EXPECT_GT(kills, 3);
}

} // namespace

} // namespace year_end_redo_test
