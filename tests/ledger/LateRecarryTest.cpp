// What the old year makes after the carry-over reaches the new year by the re-carry, on a dealer's
// folder as the program made it: the program started in late December registers a customer, an oil, a
// vehicle and a dispenser and sells to them; the re-carry, from the menu in January or offered by the
// year-end in December, brings them into the new year as the carry-over would have, once. A name
// registered again in the new year under another code is asked about; what the new year deleted stays
// deleted; a dispenser's stock and meter move as the balances do.
#include "ledger/FrmTransfer.h"
#include "ledger/YearEnd.h"

#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/YearFiles.h"
#include "core/YearPair.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerQueries.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "stock/ChargeStore.h"
#include "stock/OilStore.h"
#include "stock/frmOiler.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/FaultVfs.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace late_recarry_test {

namespace {

const QString kDone = QStringLiteral("이월이 완료 되었습니다. 2027년도 거래처의 최종잔액도 새 기초잔액에 맞추었습니다.");
const QString kRecarryQuestion = QStringLiteral("전년도(2026) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?");

QString added(const QString& what)
{
    return kDone + QStringLiteral("\r\n\r\n2026년도 이월작업 뒤에 등록한 자료를 2027년도에 새로 옮겼습니다 : ") + what;
}

// The year-end asked in December of a new year that holds its one January line, answered 예.
QString offerQuestion()
{
    EnteredLines january;
    january.count = 1;
    january.firstDay = QStringLiteral("2027-01-05");
    return CarryOverLinesText(2027, january)
        + QStringLiteral("\r\n\r\n대신 2026년도의 최종 잔액과 재고를 2027년도의 기초로 다시 이월하시겠습니까?\r\n"
                         "(입력한 거래는 그대로 남습니다.)");
}

std::string lines(const QStringList& rows) { return rows.join(QLatin1Char('\n')).toStdString(); }

QString storeFailure(const StoreResult& r) { return r.ok ? QString() : r.error; }

// The dispenser register of the shared connection's year, by its keys.
frmOiler* dispensers()
{
    frmOiler* w = ui::Forms::get<frmOiler>();
    w->InitForm();
    drive::showActive(w);
    return w;
}

// F2, the name, the oil kind, OK.
void registerDispenser(const QString& name, const QString& kind)
{
    ModalScript strips([](QDialog* d) { d->reject(); });
    frmOiler* w = dispensers();
    drive::press(Qt::Key_F2);
    ASSERT_TRUE(w->panelOpen());
    drive::typeText(name);
    drive::press(Qt::Key_Return);
    drive::typeText(kind);
    drive::press(Qt::Key_Return);
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    ui::Forms::destroyAll();
}

// On the list's first dispenser: F3, the litres delivered, the meter, OK.
void readDispenser(const QString& delivered, const QString& meter)
{
    ModalScript strips([](QDialog* d) { d->reject(); });
    frmOiler* w = dispensers();
    w->grdList->setActiveCell(1, 1);
    w->grdList->setFocus();
    drive::press(Qt::Key_F3);
    ASSERT_TRUE(w->panelOpen());
    drive::typeText(delivered);
    drive::press(Qt::Key_Return);
    w->txtInput[1]->selectAll();
    drive::typeText(meter);
    drive::press(Qt::Key_Return);
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(w->panelOpen());
    ui::Forms::destroyAll();
}

class LateRecarryTest : public dealer_folder::Test
{
protected:
    void closeProgram()
    {
        dealer_folder::CloseProgram();
        AppPath = m_app.path();
    }

    // The program (closed first) started on that day, up to the log-in.
    void startProgram(const QDate& day)
    {
        closeProgram();
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, day));
    }

    // December after the carry-over: 별빛펜션 owing 3,000, 특등유 with 1,000 L, 2호차 and 2번 주유기
    // registered; 20 L of 특등유 sold to 별빛펜션 at 1,400.
    void lateDecember()
    {
        startProgram(QDate(2026, 12, 28));
        ASSERT_EQ(CurYear, QStringLiteral("2026"));
        ScriptedResponder noBox;
        CustomerInput customer;
        customer.cName = QStringLiteral("별빛펜션");
        customer.baseNoPay = QStringLiteral("3000");
        StoreResult r = CustomerStore(ActiveDB).Save(customer);
        ASSERT_TRUE(r.ok) << storeFailure(r).toStdString();
        m_customer = r.code;
        OilInput oil;
        oil.name = QStringLiteral("특등유");
        oil.cost = QStringLiteral("1000");
        oil.sale = QStringLiteral("1400");
        oil.initQty = oil.stock = QStringLiteral("1000");
        r = OilStore(ActiveDB).SaveNew(oil);
        ASSERT_TRUE(r.ok) << storeFailure(r).toStdString();
        m_oil = r.code;
        ChargeRow staff;
        staff.name = QStringLiteral("2호차");
        r = ChargeStore(ActiveDB).Insert(staff);
        ASSERT_TRUE(r.ok) << storeFailure(r).toStdString();
        m_staff = r.code;
        registerDispenser(QStringLiteral("2번 주유기"), QStringLiteral("특등유"));
        // The dealer keeps stock linked to the ledger: the sale moves it.
        StockLinked = true;
        ASSERT_EQ(dealer_folder::EnterSaleLine(dealer_folder::TodaysDay(),
                      { .cuCode = QString::number(m_customer), .customer = QStringLiteral("별빛펜션"),
                          .oCode = QString::number(m_oil), .oil = QStringLiteral("특등유"), .price = QStringLiteral("1400"),
                          .litres = QStringLiteral("20") })
                      .toStdString(),
            "");
        ASSERT_EQ(rowsOf(oldYear(), QStringLiteral("SELECT TotNoPay FROM Customer WHERE C_Name = '별빛펜션'")), QStringList { "31000" });
        ASSERT_EQ(rowsOf(oldYear(), QStringLiteral("SELECT Stock FROM Oil WHERE Name = '특등유'")), QStringList { "980" });
        ASSERT_EQ(rowsOf(oldYear(), QStringLiteral("SELECT count(*) FROM Oiler WHERE Name = '2번 주유기'")), QStringList { "1" });
    }

    // What 2027 should hold of them: 2026's records under their own codes, 별빛펜션 opening with its
    // final 31,000 and 특등유 with its 980 L in its one opening-stock row, the dispensers as they stand.
    QStringList lateRecordsCarried() const
    {
        return QStringList { QStringLiteral("customer|%1|별빛펜션|31000|31000").arg(m_customer),
                   QStringLiteral("oil|%1|특등유|980|980.0 x1").arg(m_oil), QStringLiteral("staff|%1|2호차|<null>|<null>").arg(m_staff) }
            + rowsOf(oldYear(), QStringLiteral("SELECT 'dispenser', Code, Name, Rest, Meter FROM Oiler ORDER BY Code"));
    }

    // What the new year holds of the late records: 별빛펜션's balances, 특등유's stock and opening row,
    // the staff and the dispensers.
    QStringList lateRecordsOfNewYear() const
    {
        return rowsOf(newYear(),
            QStringLiteral("SELECT 'customer', Code, C_Name, BaseNoPay, TotNoPay FROM Customer WHERE C_Name = '별빛펜션' "
                           "UNION ALL SELECT 'oil', o.Code, o.Name, o.Stock, (SELECT Quantity FROM Trade WHERE Section = 2 AND "
                           "OCode = o.Code) || ' x' || (SELECT count(*) FROM Trade WHERE Section = 2 AND OCode = o.Code) "
                           "FROM Oil AS o WHERE o.Name = '특등유' "
                           "UNION ALL SELECT 'staff', Code, Name, NULL, NULL FROM Charge WHERE Name = '2호차' "
                           "UNION ALL SELECT * FROM (SELECT 'dispenser', Code, Name, Rest, Meter FROM Oiler ORDER BY Code)"));
    }

    // The re-carry by the menu with the program started in January, or offered by the year-end with
    // the program still in December; the boxes each shows after its question.
    void recarry(bool byMenu, const QStringList& boxes, const QList<ui::Answer>& answers = {})
    {
        if (byMenu && CurYear != QStringLiteral("2027")) startProgram(QDate(2027, 1, 6));
        if (!byMenu && CurYear != QStringLiteral("2026")) startProgram(QDate(2026, 12, 30));
        ScriptedResponder messages;
        if (byMenu)
            messages.expect(kRecarryQuestion, QStringLiteral("Orvane"), ui::Answer::Yes);
        else
            messages.expect(offerQuestion(), QStringLiteral("이월 작업"), ui::Answer::Yes);
        for (int i = 0; i < boxes.size(); ++i) messages.expect(boxes.at(i), answers.value(i, ui::Answer::Ok));
        if (byMenu)
            BalanceRecarryCommand(nullptr);
        else
            YearCarryOverCommand(nullptr);
        EXPECT_FALSE(messages.pending());
    }

    // A customer of that name owing that much, and (given litres) 특등유 with that stock, registered in
    // the shared connection's year by the registers' stores: their codes (the oil's 0 when none).
    static std::pair<qint32, qint32> registerNamed(const QString& name, const QString& owing, const QString& litres = {})
    {
        ScriptedResponder noBox;
        CustomerInput customer;
        customer.cName = name;
        customer.baseNoPay = owing;
        const StoreResult c = CustomerStore(ActiveDB).Save(customer);
        EXPECT_TRUE(c.ok) << storeFailure(c).toStdString();
        if (litres.isEmpty()) return { c.code, 0 };
        OilInput oil;
        oil.name = QStringLiteral("특등유");
        oil.cost = QStringLiteral("1000");
        oil.sale = QStringLiteral("1400");
        oil.initQty = oil.stock = litres;
        const StoreResult o = OilStore(ActiveDB).SaveNew(oil);
        EXPECT_TRUE(o.ok) << storeFailure(o).toStdString();
        return { c.code, o.code };
    }

    TerminateCatcher m_ending;
    qint32 m_customer = 0;
    qint32 m_oil = 0;
    qint32 m_staff = 0;
};

// Registered in December after the carry-over and sold to: 별빛펜션 opens 2027 with its 31,000,
// 특등유 with the 980 L left and its opening row at that, 2호차 and 2번 주유기 as they stand, by either
// road to the re-carry; a second re-carry adds nothing again.
TEST_F(LateRecarryTest, RecordsMadeAfterTheCarryOverReachTheNewYearOnce)
{
    for (const bool byMenu : { true, false }) {
        SCOPED_TRACE(byMenu ? "menu" : "year-end offer");
        if (!byMenu) {
            closeProgram();
            ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        }
        lateDecember();
        if (HasFatalFailure()) return;
        recarry(byMenu, { added(QStringLiteral("거래처 1곳, 석유 1종, 담당/차량 1건, 주유기 1대")) });
        const QStringList expected = lateRecordsCarried();
        EXPECT_EQ(lines(lateRecordsOfNewYear()), lines(expected));
        // The register's balance of the new year agrees with its ledger.
        EXPECT_EQ(rowsOf(newYear(), QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = %1").arg(m_customer)), QStringList { "0" });

        recarry(byMenu, { kDone });
        EXPECT_EQ(lines(lateRecordsOfNewYear()), lines(expected));
    }
}

// A re-carry killed after it brought the late records in and wrote the balances, before the stock,
// the dispensers and the commit: the new year is as it was; the next one brings them over.
TEST_F(LateRecarryTest, AKilledReCarryLeavesTheNewYearWithoutHalfOfTheLateRecords)
{
    lateDecember();
    if (HasFatalFailure()) return;
    closeProgram();
    const auto contents = [this] {
        QStringList all;
        for (const char* table : { "Customer", "Oil", "Charge", "Oiler", "Trade" })
            all << rowsOf(newYear(), QStringLiteral("SELECT * FROM %1 ORDER BY Code").arg(QLatin1String(table)));
        return all;
    };
    const QStringList before = contents();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecarryBalances(oldYear(), newYear(), {}, [](int) { _exit(9); });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the re-carry did not reach its balances";
    EXPECT_EQ(lines(contents()), lines(before));

    const RecarryResult result = RecarryBalances(oldYear(), newYear(), {}, {});
    ASSERT_EQ(result.outcome, RecarryResult::Done) << result.error.description.toStdString();
    EXPECT_EQ(RecarryDoneText(2027, result), added(QStringLiteral("거래처 1곳, 석유 1종, 담당/차량 1건, 주유기 1대")));
    EXPECT_EQ(lines(lateRecordsOfNewYear()), lines(lateRecordsCarried()));
}

// 가나상사 owing 1,000 and 특등유 with 1,000 L registered late in 2026 and again in 2027 (owing 500,
// with 300 L), where they got other codes: each asked about once. 예 carries 2026's balance and stock
// into 2027's records and is kept; 아니오 brings 2026's over beside them under their own codes.
// Neither asks again.
TEST_F(LateRecarryTest, ANameRegisteredAgainInTheNewYearIsAskedAboutOnce)
{
    for (const bool same : { true, false }) {
        SCOPED_TRACE(same ? "예" : "아니오");
        closeProgram();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        startProgram(QDate(2026, 12, 28));
        const auto [late, lateOil] = registerNamed(QStringLiteral("가나상사"), QStringLiteral("1000"), QStringLiteral("1000"));
        startProgram(QDate(2027, 1, 6));
        const auto [again, againOil] = registerNamed(QStringLiteral("가나상사"), QStringLiteral("500"), QStringLiteral("300"));
        ASSERT_GT(again, late);
        ASSERT_GT(againOil, lateOil);

        const ui::Answer answer = same ? ui::Answer::Yes : ui::Answer::No;
        recarry(true,
            { LateSameNameQuestion(CodeKind::Customer, late, QStringLiteral("가나상사"), again, 2026, 2027),
                LateSameNameQuestion(CodeKind::Oil, lateOil, QStringLiteral("특등유"), againOil, 2026, 2027),
                same ? kDone : added(QStringLiteral("거래처 1곳, 석유 1종")) },
            { answer, answer });
        const QString records = QStringLiteral(
            "SELECT * FROM (SELECT Code, BaseNoPay, TotNoPay FROM Customer WHERE C_Name = '가나상사' ORDER BY Code) UNION ALL "
            "SELECT * FROM (SELECT Code, Stock, (SELECT group_concat(Quantity) FROM Trade WHERE Section = 2 AND OCode = Oil.Code) "
            "FROM Oil WHERE Name = '특등유' ORDER BY Code)");
        const QStringList expected = same
            ? QStringList { QStringLiteral("%1|1000|1000").arg(again), QStringLiteral("%1|1000|1000.0").arg(againOil) }
            : QStringList { QStringLiteral("%1|1000|1000").arg(late), QStringLiteral("%1|500|500").arg(again),
                  QStringLiteral("%1|1000|1000.0").arg(lateOil), QStringLiteral("%1|300|300.0").arg(againOil) };
        EXPECT_EQ(lines(rowsOf(newYear(), records)), lines(expected));

        recarry(true, { kDone });
        EXPECT_EQ(lines(rowsOf(newYear(), records)), lines(expected));
    }
}

// Deleted in 2027 after it came over, by the carry-over (동해정유) or a re-carry (별빛펜션): the
// re-carry leaves them deleted and says so.
TEST_F(LateRecarryTest, WhatTheNewYearDeletedStaysDeleted)
{
    lateDecember();
    if (HasFatalFailure()) return;
    recarry(true, { added(QStringLiteral("거래처 1곳, 석유 1종, 담당/차량 1건, 주유기 1대")) });
    const QStringList gone = rowsOf(newYear(),
        QStringLiteral("SELECT Code FROM Customer WHERE C_Name IN ('동해정유', '별빛펜션') ORDER BY Code"));
    ASSERT_EQ(gone.size(), 2);
    {
        ScriptedResponder noBox;
        for (const QString& code : gone)
            ASSERT_TRUE(CustomerStore(ActiveDB).Delete({ code.toInt(), CustomerStore::shape().read(*ActiveDB, code.toInt()) }).ok)
                << code.toStdString();
    }
    recarry(true,
        { kDone
            + QStringLiteral("\r\n\r\n아래 자료는 2027년도에서 삭제했으므로 다시 옮기지 않았습니다.\r\n거래처 %1 동해정유\r\n거래처 %2 별빛펜션")
                  .arg(gone.value(0), gone.value(1)) });
    EXPECT_EQ(rowsOf(newYear(), QStringLiteral("SELECT count(*) FROM Customer WHERE C_Name IN ('동해정유', '별빛펜션')")),
        QStringList { "0" });
}

// A dispenser registered in 2026 after the carry-over whose code 2027 gave to a dispenser of its own
// is named and left; 2027's keeps its place.
TEST_F(LateRecarryTest, ADispenserWhoseCodeTheNewYearGaveToAnotherIsNamed)
{
    startProgram(QDate(2026, 12, 28));
    registerDispenser(QStringLiteral("2번 주유기"), QStringLiteral("실내등유"));
    startProgram(QDate(2027, 1, 6));
    registerDispenser(QStringLiteral("새 주유기"), QStringLiteral("실내등유"));
    const QString code = rowsOf(newYear(), QStringLiteral("SELECT Code FROM Oiler WHERE Name = '새 주유기'")).value(0);
    ASSERT_EQ(rowsOf(oldYear(), QStringLiteral("SELECT Code FROM Oiler WHERE Name = '2번 주유기'")), QStringList { code });
    const QStringList before = rowsOf(newYear(), QStringLiteral("SELECT * FROM Oiler ORDER BY Code"));
    recarry(true, { RecarryClashText({ QStringLiteral("주유기 %1 : 2026년 2번 주유기 / 2027년 새 주유기").arg(code) }), kDone });
    EXPECT_EQ(lines(rowsOf(newYear(), QStringLiteral("SELECT * FROM Oiler ORDER BY Code"))), lines(before));
}

// 1번 주유기 read in December after the carry-over (1,000 L delivered at meter 5,000): 2027 takes its
// stock and meter. Read in January at 5,100 (900 L left), then again in December with 50 L delivered at
// 5,050: the tank held 950 in January, and 2027's later meter stays.
TEST_F(LateRecarryTest, ADispensersStockAndMeterMoveAsTheBalancesDo)
{
    const QString dispenser = QStringLiteral("SELECT Rest, Meter FROM Oiler WHERE Name = '1번 주유기'");
    startProgram(QDate(2026, 12, 28));
    readDispenser(QStringLiteral("1000"), QStringLiteral("5000"));
    ASSERT_EQ(rowsOf(oldYear(), dispenser), QStringList { "1000|5000" });
    recarry(false, { kDone });
    EXPECT_EQ(rowsOf(newYear(), dispenser), QStringList { "1000|5000" });

    startProgram(QDate(2027, 1, 6));
    readDispenser(QString(), QStringLiteral("5100"));
    ASSERT_EQ(rowsOf(newYear(), dispenser), QStringList { "900|5100" });
    startProgram(QDate(2026, 12, 30));
    readDispenser(QStringLiteral("50"), QStringLiteral("5050"));
    ASSERT_EQ(rowsOf(oldYear(), dispenser), QStringList { "1000|5050" });
    recarry(false, { kDone });
    EXPECT_EQ(rowsOf(newYear(), dispenser), QStringList { "950|5100" });
    recarry(false, { kDone });
    EXPECT_EQ(rowsOf(newYear(), dispenser), QStringList { "950|5100" });
}

// The program by its keys: in January, 보조관리 → 전년도 잔액 다시 이월 from the main window's menu
// carries the customer and the oil registered in December after the carry-over.
TEST_F(LateRecarryTest, TheMainWindowsMenuCarriesLateRegistrations)
{
    lateDecember();
    if (HasFatalFailure()) return;
    startProgram(QDate(2027, 1, 6));
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    auto* title = main->findChild<QAction*>(QStringLiteral("mnu도움말"));
    auto* entry = main->findChild<QAction*>(QStringLiteral("mnu잔액재이월"));
    ASSERT_TRUE(title && title->menu() && entry);
    ScriptedResponder messages;
    messages.expect(kRecarryQuestion, QStringLiteral("Orvane"), ui::Answer::Yes);
    messages.expect(added(QStringLiteral("거래처 1곳, 석유 1종, 담당/차량 1건, 주유기 1대")), QStringLiteral("Orvane"));
    main->menuBar()->setActiveAction(title);
    QApplication::processEvents();
    QMenu* menu = title->menu();
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    for (int i = 0; i < 40 && menu->activeAction() != entry; ++i) QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), entry);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(messages.pending());
    EXPECT_EQ(lines(rowsOf(newYear(),
                  QStringLiteral("SELECT C_Name, BaseNoPay, TotNoPay FROM Customer WHERE C_Name = '별빛펜션' UNION ALL "
                                 "SELECT Name, Stock, (SELECT Quantity FROM Trade WHERE Section = 2 AND OCode = Oil.Code) FROM Oil "
                                 "WHERE Name = '특등유'"))),
        "별빛펜션|31000|31000\n특등유|980|980");
}

// The re-carry bringing December's late registrations, killed at every file event of its run (a process
// of its own): the new year holds all of them and their marks or none, and the next re-carry leaves it as
// a whole run does.
TEST_F(LateRecarryTest, AReCarryKilledAtAnyFileEventBringsTheLateRecordsWhollyOrNot)
{
    lateDecember();
    if (HasFatalFailure()) return;
    closeProgram();
    // Every table but the engine's statistics, which a connection may refresh as it closes.
    const auto contents = [](const QString& file) {
        QStringList all;
        for (const QString& table : rowsOf(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_stat1' ORDER BY name")))
            all << table + QLatin1Char(':') + rowsOf(file, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table)).join(u' ');
        return all;
    };
    const QStringList before = contents(newYear());
    const QString pristine = QDir(m_app.path()).filePath(QStringLiteral("pristine.mdb"));
    ASSERT_TRUE(QFile::copy(newYear(), pristine));
    {
        const RecarryResult done = RecarryBalances(oldYear(), newYear(), {}, {});
        ASSERT_EQ(done.outcome, RecarryResult::Done) << done.error.description.toStdString();
    }
    const QStringList after = contents(newYear());
    ASSERT_NE(after, before);
    bool finished = false;
    int kills = 0;
    for (int n = 1; n <= 300 && !finished; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(QFile::remove(newYear()) && QFile::copy(pristine, newYear()));
        const faultvfs::RunEnd end = faultvfs::runKilledAtEvent(
            n, [this] { return RecarryBalances(oldYear(), newYear(), {}, {}).outcome == RecarryResult::Done; });
        ASSERT_NE(end, faultvfs::RunEnd::Lost);
        ASSERT_NE(end, faultvfs::RunEnd::Failed) << "the re-carry failed";
        finished = end == faultvfs::RunEnd::Finished;
        if (!finished) ++kills;
        {
            // Opened as the program opens the year, which takes back a write the kill left half done.
            const DbPtr db = dao::Database::open(newYear());
            ASSERT_TRUE(db);
        }
        const QStringList now = contents(newYear());
        EXPECT_TRUE(now == before || now == after) << lines(now);
        const RecarryResult again = RecarryBalances(oldYear(), newYear(), {}, {});
        ASSERT_EQ(again.outcome, RecarryResult::Done) << again.error.description.toStdString();
        EXPECT_EQ(lines(contents(newYear())), lines(after));
    }
    EXPECT_TRUE(finished) << "the re-carry never ran to its end";
    EXPECT_GT(kills, 3);
}

// 2호차, registered in December after the carry-over and brought over by the re-carry, is deleted in
// 2026 afterwards: it came from there, so the year-end's count of what 2027 made of its own leaves it
// out and offers the re-carry over 2027's one January line, as before.
TEST_F(LateRecarryTest, ALateRecordTheOldYearDeletedAfterItCameOverIsNotTheNewYearsOwn)
{
    lateDecember();
    if (HasFatalFailure()) return;
    recarry(false, { added(QStringLiteral("거래처 1곳, 석유 1종, 담당/차량 1건, 주유기 1대")) });
    {
        ScriptedResponder noBox;
        ASSERT_TRUE(ChargeStore(ActiveDB).Delete({ m_staff, ChargeStore::shape().read(*ActiveDB, m_staff) }).ok);
    }
    recarry(false, { kDone });
    EXPECT_EQ(rowsOf(newYear(), QStringLiteral("SELECT Name FROM Charge WHERE Code = %1").arg(m_staff)), QStringList { "2호차" });
}

// 가나상사 and 특등유 registered late in 2026 (owing 1,000, 1,000 L) and again in 2027 (500, 300 L).
// Two desks re-carry at once, both asked before either holds the file: A (a copy of its own) answers
// first and saves, B answers otherwise and saves after. One outcome stands, A's, as carried and kept;
// B's box names the records its answers did not decide, and a later re-carry asks nothing and changes
// nothing.
TEST_F(LateRecarryTest, TwoDesksAnsweringALateNameOtherwiseLeaveTheFirstOutcomeAndTellTheSecond)
{
    for (const bool firstSame : { true, false }) {
        SCOPED_TRACE(firstSame ? "A 예, B 아니오" : "A 아니오, B 예");
        closeProgram();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        startProgram(QDate(2026, 12, 28));
        const auto [late, lateOil] = registerNamed(QStringLiteral("가나상사"), QStringLiteral("1000"), QStringLiteral("1000"));
        startProgram(QDate(2027, 1, 6));
        const auto [again, againOil] = registerNamed(QStringLiteral("가나상사"), QStringLiteral("500"), QStringLiteral("300"));
        const QString question = LateSameNameQuestion(CodeKind::Customer, late, QStringLiteral("가나상사"), again, 2026, 2027);
        const QString oilQuestion = LateSameNameQuestion(CodeKind::Oil, lateOil, QStringLiteral("특등유"), againOil, 2026, 2027);

        DbPeer deskA({ QStringLiteral("recarry"), oldYear(), newYear(), QStringLiteral("asked"),
                         firstSame ? QStringLiteral("yes") : QStringLiteral("no") },
            m_app.settingsFolder());
        ASSERT_TRUE(deskA.waitReady()) << deskA.errors().toStdString();
        QStringList shown;
        {
            const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
                shown << request.text;
                if (request.text == question) return firstSame ? ui::Answer::No : ui::Answer::Yes;
                if (request.text == oilQuestion) {
                    // Asked both: A saves now.
                    deskA.release();
                    EXPECT_EQ(deskA.finish(), QStringLiteral("ready\ndone\n")) << deskA.errors().toStdString();
                    return firstSame ? ui::Answer::No : ui::Answer::Yes;
                }
                return request.text == kRecarryQuestion ? ui::Answer::Yes : ui::Answer::Ok;
            });
            BalanceRecarryCommand(nullptr);
            ui::setResponder(previous);
        }
        EXPECT_EQ(lines(shown),
            lines({ kRecarryQuestion, question, oilQuestion,
                RecarryAnsweredElsewhereText(
                    { QStringLiteral("거래처 %1 가나상사").arg(late), QStringLiteral("석유 %1 특등유").arg(lateOil) }),
                kDone }));

        // Each name once in the outcome said first: 2026's figures carried into 2027's record, or brought
        // over beside it; an oil's stock and its one opening row agree.
        const QString records = QStringLiteral(
            "SELECT * FROM (SELECT Code, BaseNoPay, TotNoPay FROM Customer WHERE C_Name = '가나상사' ORDER BY Code) UNION ALL "
            "SELECT * FROM (SELECT Code, Stock, (SELECT group_concat(Quantity) FROM Trade WHERE Section = 2 AND OCode = Oil.Code) "
            "FROM Oil WHERE Name = '특등유' ORDER BY Code)");
        const QStringList expected = firstSame
            ? QStringList { QStringLiteral("%1|1000|1000").arg(again), QStringLiteral("%1|1000|1000.0").arg(againOil) }
            : QStringList { QStringLiteral("%1|1000|1000").arg(late), QStringLiteral("%1|500|500").arg(again),
                  QStringLiteral("%1|1000|1000.0").arg(lateOil), QStringLiteral("%1|300|300.0").arg(againOil) };
        EXPECT_EQ(lines(rowsOf(newYear(), records)), lines(expected));
        {
            const DbPtr db = dao::Database::open(newYear());
            ASSERT_TRUE(db);
            const std::optional<CarriedMark> mark = CarriedFrom(*db, dealer_folder::kOldYearFile);
            ASSERT_TRUE(mark);
            const auto joined = mark->joinedTo.find({ CodeKind::Customer, late });
            EXPECT_EQ(joined != mark->joinedTo.end() ? joined->second : 0, firstSame ? again : 0);
            EXPECT_EQ(mark->answer(CodeKind::Customer, late), firstSame ? std::nullopt : std::optional<bool>(true));
            const auto joinedOil = mark->joinedTo.find({ CodeKind::Oil, lateOil });
            EXPECT_EQ(joinedOil != mark->joinedTo.end() ? joinedOil->second : 0, firstSame ? againOil : 0);
            EXPECT_EQ(mark->answer(CodeKind::Oil, lateOil), firstSame ? std::nullopt : std::optional<bool>(true));
        }
        recarry(true, { kDone });
        EXPECT_EQ(lines(rowsOf(newYear(), records)), lines(expected));
    }
}

// While the operator answers for 가나상사, another desk registers 나라상사 in 2027, a name 2026
// registered after the carry-over too: a question he was never asked. Nothing is written and he is
// told to run it again, which asks both and carries them.
TEST_F(LateRecarryTest, AQuestionRaisedWhileTheOperatorAnsweredStopsTheReCarryUnwritten)
{
    startProgram(QDate(2026, 12, 28));
    const qint32 gana = registerNamed(QStringLiteral("가나상사"), QStringLiteral("1000")).first;
    const qint32 nara = registerNamed(QStringLiteral("나라상사"), QStringLiteral("2000")).first;
    startProgram(QDate(2027, 1, 6));
    const qint32 ganaAgain = registerNamed(QStringLiteral("가나상사"), QStringLiteral("500")).first;
    const QString ganaQuestion = LateSameNameQuestion(CodeKind::Customer, gana, QStringLiteral("가나상사"), ganaAgain, 2026, 2027);
    const auto contents = [this] {
        QStringList all;
        for (const char* table : { "Customer", "Oil", "Charge", "Oiler", "Trade", "CarryOverMark" })
            all << rowsOf(newYear(), QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
        return all;
    };
    QStringList before;
    QString naraAgain;
    QStringList shown;
    {
        const ui::Responder previous = ui::setResponder([&](const ui::MessageRequest& request) {
            shown << request.text;
            if (request.text == ganaQuestion) {
                DbPeer deskB({ QStringLiteral("owing"), newYear(), QStringLiteral("나라상사"), QStringLiteral("700") },
                    m_app.settingsFolder());
                naraAgain = deskB.finish().trimmed();
                EXPECT_TRUE(naraAgain.startsWith(u'c')) << naraAgain.toStdString() << deskB.errors().toStdString();
                naraAgain.remove(0, 1);
                before = contents();
                return ui::Answer::Yes;
            }
            return request.text == kRecarryQuestion ? ui::Answer::Yes : ui::Answer::Ok;
        });
        BalanceRecarryCommand(nullptr);
        ui::setResponder(previous);
    }
    // Nobody re-carried meanwhile: the box says what did happen.
    EXPECT_EQ(lines(shown),
        lines({ kRecarryQuestion, ganaQuestion,
            QStringLiteral("그 사이 다른 곳에서 두 해의 자료를 바꾸어 새로 물어볼 것이 생겼습니다. 아무것도 바꾸지 않았으니 "
                           "다시 한 번 이월하십시오.") }));
    EXPECT_EQ(lines(contents()), lines(before));
    EXPECT_EQ(lines(rowsOf(newYear(), QStringLiteral("SELECT count(*) FROM Customer WHERE C_Name = '나라상사'"))), "1");

    recarry(true,
        { ganaQuestion,
            LateSameNameQuestion(CodeKind::Customer, nara, QStringLiteral("나라상사"), naraAgain.toLongLong(), 2026, 2027),
            kDone },
        { ui::Answer::Yes, ui::Answer::Yes });
    EXPECT_EQ(lines(rowsOf(newYear(),
                  QStringLiteral("SELECT Code, BaseNoPay, TotNoPay FROM Customer WHERE C_Name IN ('가나상사', '나라상사') ORDER BY Code"))),
        lines({ QStringLiteral("%1|1000|1000").arg(ganaAgain), QStringLiteral("%1|2000|2000").arg(naraAgain) }));
}

} // namespace

} // namespace late_recarry_test
