// One copy of the program, several of its windows open on one year file: what one window writes, the
// windows listing it show at once, and a write from them afterwards goes through without a word of
// another desk. The payment history's correction or deletion in the entry's grid and panel, a
// customer saved in the register in the entry's panel and in the reservation windows, the address
// clean-up and a map sketch in the reservation windows; a sale at the entry and the re-carry of the
// balances in the oil and customer registers.
#include "core/MapSketch.h"
#include "customers/FrmClient.h"
#include "customers/FrmReAddr.h"
#include "ledger/frmReserve.h"
#include "ledger/frmTradeReserve.h"
#include "ledger/YearEnd.h"
#include "ledger/frmVDeci.h"
#include "stock/frmOil.h"

#include "core/GridHelpers.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerFixture.h"
#include "ledger/LedgerInvariant.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Processes.h"
#include "platform/dao/Database.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace this_copys_writes_test {

namespace {

// The sale month lists codes 1, 9, 2, 10 (goods) and the payment 3 of customer 1 (가나상회, who owes
// 60,000) on line 5.
constexpr int kPaymentLine = 5;

class ThisCopysWritesTest : public EntryWindowFixture<LedgerFixture>
{
protected:
    void TearDown() override
    {
        mapsketch::cancelAll();
        while (shell::closeByTitle(QStringLiteral("Sketcher")))
            QTest::qWait(20);
        EntryWindowFixture<LedgerFixture>::TearDown();
    }

    // The entry with the cursor on that line and the panel showing its customer, as the arrow up to
    // it leaves them.
    static frmTrade* onLine(int line)
    {
        frmTrade* w = shown(1);
        SpreadGoCell(w->grdList, ColCustomer, line + 1);
        upOrDown(Qt::Key_Up);
        EXPECT_EQ(cursor(w), QPoint(ColCustomer, line));
        return w;
    }
    static QString panelBalance(frmTrade* w) { return w->pnlInfo[1]->text().remove(u',').trimmed(); }
    std::string amountOf(int code, const char* column)
    {
        return rowsText(QStringLiteral("SELECT %1 FROM Trade WHERE Code = %2").arg(QLatin1String(column)).arg(code));
    }

    // The customer register on customer 1, as the operator picks it from the list.
    static FrmClient* registerOnFirst()
    {
        FrmClient* w = ui::Forms::get<FrmClient>();
        w->InitForm(0);
        drive::showActive(w);
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 2);
        drive::press(Qt::Key_Up);
        EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
        return w;
    }
    static void retypeField(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        drive::typeText(text);
    }
    // Last year's file beside this year's, closing customer 1 at 77,000, for the re-carry.
    QString lastYearOwing77000()
    {
        YearDBPath = ActiveDB->path();
        const QString lastYear = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
        EXPECT_FALSE(lastYear.isEmpty());
        execOn(lastYear, { QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) "
                                          "VALUES (1, 0, '가나상회', 0, 77000)") });
        return lastYear;
    }
    // The line of the list whose code column shows `code`; 0 where none does.
    static int lineOf(grid::Grid* list, int codeColumn, const QString& code)
    {
        for (int row = 1; row <= list->maxRows(); ++row)
            if (GetCellText(list, codeColumn, row).trimmed() == code) return row;
        return 0;
    }
    // 수정 in the register, answered by no message box, of another desk or any other; the strips it
    // showed.
    static QStringList modifyWithoutAWord(FrmClient* client)
    {
        ScriptedResponder messages;
        QStringList texts;
        ModalScript strips([&texts](QDialog* d) { drive::takeStrip(d, texts); });
        client->btnModify->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'/').toStdString();
        return texts;
    }
};

// F8 on the payment line: the history corrects the payment (or deletes it). Back in the entry, the
// line shows what the history wrote (or is gone) and the panel the balance; the line then takes a
// change without a word of another desk.
TEST_F(ThisCopysWritesTest, APaymentCorrectedOrDeletedWithF8ShowsInTheEntryWhoseNextWriteGoesThrough)
{
    struct Case
    {
        const char* what;
        bool deleted;
        const char* balance; // customer 1's afterwards, as the panel shows it
    };
    // The 20,000 payment with a discount of 1,000 from an older file: a correction to 15,000 leaves
    // 60,000 + 20,000 - 15,000; a deletion gives back the payment and its discount.
    const Case cases[] = { { "corrected", false, "65000" }, { "deleted", true, "81000" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_%1.MDB").arg(int(&c - cases)));
        YearDBPath = ActiveDB->path();
        frmTrade* w = onLine(kPaymentLine);
        ASSERT_EQ(cell(w, ColCode, kPaymentLine), QStringLiteral("3"));
        {
            ScriptedResponder messages;
            if (c.deleted) messages.expect(QStringLiteral("선택하신 결재내역을 삭제하시겠습니까?"), ui::Answer::Yes);
            ModalScript history([&](QDialog* d) {
                auto* h = qobject_cast<frmVDeci*>(d);
                ASSERT_NE(h, nullptr);
                ASSERT_EQ(GetCellText(h->grdList, frmVDeci::ColCode, 1), QStringLiteral("3"));
                h->grdList->setFocus();
                SpreadGoCell(h->grdList, frmVDeci::ColCollect, 1);
                if (c.deleted) {
                    drive::press(Qt::Key_Delete);
                } else {
                    drive::press(Qt::Key_F2);
                    ASSERT_TRUE(retype(QStringLiteral("15000")));
                    drive::press(Qt::Key_Return);
                }
                drive::press(Qt::Key_Escape);
            });
            drive::press(Qt::Key_F8);
            EXPECT_FALSE(messages.pending());
        }
        EXPECT_EQ(balanceOf(1), c.balance);
        EXPECT_EQ(panelBalance(w).toStdString(), c.balance);
        if (c.deleted) {
            EXPECT_EQ(w->ListedRows, kPaymentLine - 1);
            EXPECT_EQ(cell(w, ColCode, kPaymentLine), QString()) << "the line left with its row";
            ui::Forms::destroyAll();
            continue;
        }
        EXPECT_EQ(cell(w, ColCollect, kPaymentLine).remove(u','), QStringLiteral("15000"));

        // The payment changed again in the entry: asked, written, nothing said of another desk.
        LedgerInvariant invariant(ActiveDB);
        drive::showActive(w); // the entry in front again, its grid with the focus
        SpreadGoCell(w->grdList, ColCollect, kPaymentLine);
        ASSERT_TRUE(retype(QStringLiteral("7000")));
        {
            ScriptedResponder messages;
            messages.expect(QStringLiteral("수금금액을 변경하시겠습니까?"), ui::Answer::Yes);
            drive::press(Qt::Key_Return);
            EXPECT_EQ(messages.shown().size(), 1) << messages.shown().join(u'/').toStdString();
        }
        EXPECT_EQ(amountOf(3, "Collect"), "7000");
        EXPECT_EQ(balanceOf(1), "73000");
        EXPECT_TRUE(invariant.holdsAfter(QStringLiteral("payment"), LedgerStatus::Done, false));
        ui::Forms::destroyAll();
    }
}

// The register saves customer 1 with another memo and a higher opening balance while the entry's
// panel shows that customer: the panel shows the saved record.
TEST_F(ThisCopysWritesTest, ACustomerSavedInTheRegisterShowsInTheEntrysPanel)
{
    frmTrade* w = onLine(1);
    ASSERT_EQ(w->pnlInfo[4]->text(), QStringLiteral("단골"));
    ASSERT_EQ(panelBalance(w), QStringLiteral("60000"));

    FrmClient* client = registerOnFirst();
    retypeField(client->txtInput[9], QStringLiteral("배달 전 전화"));
    retypeField(client->txtInput[8], QStringLiteral("21000"));
    modifyWithoutAWord(client);
    QApplication::processEvents();
    ASSERT_EQ(balanceOf(1), "80000");
    EXPECT_EQ(w->pnlInfo[4]->text(), QStringLiteral("배달 전 전화"));
    EXPECT_EQ(panelBalance(w), QStringLiteral("80000"));
}

// The reservation entry shows reservation 22 of customer 1 and the view today's deliveries (20 of
// customer 1 and 21); another window of this copy rewrites customer 1's copies in the ledger. Both
// windows show it, the entry's change of 22's delivery day and the view's release of 20 go through.
TEST_F(ThisCopysWritesTest, TheReservationWindowsShowWhatAnotherWindowWroteAndWriteOnFromIt)
{
    // The editor stand-in stays up like the editor until its report is read.
    {
        QFile script(app.path() + QStringLiteral("/Sketcher.exe"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 30\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    const auto report = [](const char* section, const char* key, const QString& value) {
        settings::setValue(QStringLiteral("약도"), QString::fromUtf8(section), QString::fromUtf8(key), value);
    };
    struct Case
    {
        const char* what;
        std::function<void()> write;
        const char* column; // what changed in the ledger
        QString shown; // as the entry's list shows it in the card column, or "" for another column
        bool typedFirst = false; // the new day is typed in the entry before the write comes
    };
    const Case cases[] = {
        { "a customer saved in the register",
            [this] {
                FrmClient* client = registerOnFirst();
                retypeField(client->txtInput[5], QStringLiteral("김새이름"));
                ModalScript strips([](QDialog* d) {
                    QStringList texts;
                    drive::takeStrip(d, texts);
                });
                client->btnModify->click();
            },
            "CuName", QStringLiteral("김새이름") },
        { "the addresses cleaned up",
            [] {
                FrmReAddr* cleanUp = ui::Forms::get<FrmReAddr>();
                drive::showActive(cleanUp);
                cleanUp->btnStart->click();
            },
            "CuAddr2", QString() },
        { "a map sketch stored",
            [&report] {
                FrmClient* client = registerOnFirst();
                report("환경설정", "Sketcher", QStringLiteral("0"));
                client->btnMap->click();
                report("사용자", "Code", QStringLiteral("1"));
                report("사용자", "MapVal", QStringLiteral("new.jpg"));
                report("환경설정", "OccurErr", QStringLiteral("0"));
                report("환경설정", "MapChange", QStringLiteral("1"));
                report("환경설정", "Sketcher", QStringLiteral("1"));
                ASSERT_TRUE(QTest::qWaitFor([] { return !mapsketch::waiting(); }, 5000));
            },
            "MapFile", QString(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_r%1.MDB").arg(int(&c - cases)));
        YearDBPath = ActiveDB->path();
        // Reservations 20 (today) and 22 of customer 1, 21 of the wholesaler; customer 1's address
        // carries a postal prefix the clean-up cuts.
        exec({ QStringLiteral("INSERT INTO PostCode VALUES ('999999', '서울', '중구', '02')"),
            QStringLiteral("UPDATE Customer SET Post = '999999' WHERE Code = 1"),
            QStringLiteral(
                "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, DDD, Tel_Home, Post, CuAddr1, "
                "CuAddr2, MapFile, DealDate, RDate, Reserve) VALUES "
                "(20, 1, 0, 1, '가나상회', '김가나', '', '02-123-4567', '999999', '서울 중구 1', '', 'map1.jpg', "
                "'2026-03-10', '2026-03-15', 1),"
                "(21, 1, 2, 2, '도매상', '', '', '031-777-8888', '', '경기 수원시 5', '매탄동 5', '', '2026-03-11', "
                "'2026-03-15', 1),"
                "(22, 1, 0, 1, '가나상회', '김가나', '', '02-123-4567', '999999', '서울 중구 1', '', 'map1.jpg', "
                "'2026-03-12', '2026-03-20', 1)") });

        frmReserve* view = ui::Forms::get<frmReserve>();
        view->InitForm();
        drive::showActive(view);
        ASSERT_EQ(GetCellText(view->grdList, frmReserve::ColCode, 1), QStringLiteral("20"));
        frmTradeReserve* entry = ui::Forms::get<frmTradeReserve>();
        entry->InitForm();
        drive::showActive(entry);
        ASSERT_EQ(GetCellText(entry->grdList, frmTradeReserve::ColCode, 3), QStringLiteral("22"));
        entry->grdList->setFocus();
        SpreadGoCell(entry->grdList, frmTradeReserve::ColDealDate, 3);
        drive::press(Qt::Key_Up);
        drive::press(Qt::Key_Down);
        ASSERT_EQ(entry->txtCusCode->text(), QStringLiteral("22"));

        // The entry's new delivery day for 22, typed as the operator does.
        QLineEdit* day = entry->txtInput[frmTradeReserve::InRDate];
        const auto typeDay = [&] {
            drive::showActive(entry);
            entry->grdList->setFocus();
            drive::press(Qt::Key_Right);
            day->setFocus();
            day->selectAll();
            drive::typeText(QStringLiteral("20260330"));
        };
        if (c.typedFirst) typeDay();

        const QString column = QString::fromLatin1(c.column);
        const QString before = rows(QStringLiteral("SELECT %1 FROM Trade WHERE Code = 22").arg(column)).value(0);
        c.write();
        QApplication::processEvents();
        ASSERT_NE(rows(QStringLiteral("SELECT %1 FROM Trade WHERE Code = 22").arg(column)).value(0), before);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(GetCellText(entry->grdList, frmTradeReserve::ColCuName, 3), c.shown);
            EXPECT_EQ(entry->txtInput[frmTradeReserve::InCard]->text(), c.shown) << "the fields show it too";
        }
        EXPECT_EQ(entry->txtCusCode->text(), QStringLiteral("22")) << "the cursor kept its line";

        // The entry moves 22's delivery day; a day typed before the write is still there.
        if (c.typedFirst) {
            drive::showActive(entry);
            EXPECT_EQ(day->text(), QStringLiteral("2026-03-30"));
        } else {
            typeDay();
        }
        {
            QStringList strips;
            ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
            ScriptedResponder messages;
            messages.expect(QStringLiteral("수정하시겠습니까?   "), ui::Answer::Yes);
            entry->btnSave->click();
            EXPECT_EQ(messages.shown().size(), 1) << messages.shown().join(u'/').toStdString();
            EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 수정되었습니다!") });
        }
        EXPECT_EQ(rowsText(QStringLiteral("SELECT RDate FROM Trade WHERE Code = 22")), "2026-03-30");

        // The view releases 20.
        QApplication::processEvents();
        drive::showActive(view);
        view->txtInput[0]->setFocus();
        SpreadGoCell(view->grdList, frmReserve::ColCuComp, 1);
        {
            QStringList strips;
            ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
            ScriptedResponder messages;
            drive::press(Qt::Key_F8);
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'/').toStdString();
            EXPECT_EQ(strips, QStringList { QStringLiteral("예약항목을 판매등록 하였습니다!") });
        }
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Reserve FROM Trade WHERE Code = 20")), "0");
        ui::Forms::destroyAll();
        mapsketch::cancelAll();
    }
}

// The oil register shows 등유 (stock 5,000 L, opening stock 3,000 L). The entry sells 20 L more on
// line 1 with the stock linked, or the re-carry brings last year's final stock of 3,100 L (the stock
// moves by the 100 L more). The register shows what is stored, and its save goes through without a
// word of another desk: a count typed over the stock shown, a new sale price typed before the write
// (the figures as stored then stay, never the ones shown before it), or after it.
TEST_F(ThisCopysWritesTest, AStockMovedElsewhereInThisCopyShowsInTheOilRegisterWhoseSaveGoesThrough)
{
    const auto sale = [] {
        frmTrade* w = shown(1);
        SpreadGoCell(w->grdList, ColCustomer, 1);
        SpreadGoCell(w->grdList, ColQuantity, 1);
        ASSERT_TRUE(retype(QStringLiteral("120")));
        drive::press(Qt::Key_Return);
    };
    const auto recarry = [this] {
        const QString lastYear = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
        ASSERT_FALSE(lastYear.isEmpty());
        execOn(lastYear, { QStringLiteral("INSERT INTO Oil (Code, Name, Stock, Used, Disp) VALUES (1, '등유', 3100, 1, 1)") });
        ASSERT_EQ(RecarryBalances(lastYear, ActiveDB->path(), {}, {}).outcome, RecarryResult::Done);
        QFile::remove(lastYear);
    };
    struct Case
    {
        const char* what;
        std::function<void()> write;
        const char* price; // the sale price typed, or nullptr
        bool typedFirst; // the price is typed before the write
        const char* stock; // typed into the stock field after the write, or nullptr
        const char* shown; // the stock and opening stock the register shows after the write
        const char* stored; // Stock, Sale and the opening stock afterwards
    };
    const Case cases[] = {
        { "a count typed after a sale", sale, nullptr, false, "4900", "4980|3000", "4900|1000|3000" },
        { "a price typed before a sale", sale, "1100", true, nullptr, "4980|3000", "4980|1100|3000" },
        { "a price typed after the re-carry", recarry, "1100", false, nullptr, "5100|3100", "5100|1100|3100" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshLedger(QStringLiteral("OIL2026_o%1.MDB").arg(int(&c - cases)));
        YearDBPath = ActiveDB->path();
        StockLinked = true;
        frmOil* oils = ui::Forms::get<frmOil>();
        oils->InitForm();
        drive::showActive(oils);
        oils->grdList->setFocus();
        SpreadGoCell(oils->grdList, 1, 2);
        drive::press(Qt::Key_Up);
        ASSERT_EQ(oils->txtInput[0]->text(), QStringLiteral("등유"));
        ASSERT_EQ(oils->txtInput[1]->text(), QStringLiteral("5000"));
        if (c.typedFirst) retypeField(oils->txtInput[3], QString::fromUtf8(c.price));

        c.write();
        QApplication::processEvents();
        const std::string shownStock = (oils->txtInput[1]->text() + u'|' + oils->txtInput[4]->text()).toStdString();
        EXPECT_EQ(shownStock, c.shown) << "the fields show what is stored";
        EXPECT_EQ(GetCellText(oils->grdList, 5, 1).remove(u',').toStdString() + "|"
                + GetCellText(oils->grdList, 4, 1).remove(u',').toStdString(),
            c.shown)
            << "the list too";

        drive::showActive(oils);
        if (c.typedFirst) {
            EXPECT_EQ(oils->txtInput[3]->text(), QString::fromUtf8(c.price)) << "the typed price stays";
        } else if (c.price) {
            retypeField(oils->txtInput[3], QString::fromUtf8(c.price));
        }
        if (c.stock) retypeField(oils->txtInput[1], QString::fromUtf8(c.stock));
        {
            QStringList strips;
            ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
            ScriptedResponder messages;
            messages.expect(QStringLiteral("자료를 저장하시겠습니까?   "), ui::Answer::Yes);
            oils->btnSave->click();
            EXPECT_EQ(messages.shown().size(), 1) << messages.shown().join(u'/').toStdString();
            EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 수정되었습니다!") });
        }
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Stock, Sale, (SELECT Quantity FROM Trade WHERE Code = 8) "
                                          "FROM Oil WHERE Code = 1")),
            c.stored);
        ui::Forms::destroyAll();
    }
}

// The entry's year switched away and back opens the year file on a new shared connection, and the
// oil register follows it there and back: a sale at the entry then is still this copy's own, shown in
// the register, whose count typed afterwards goes through without a word of another desk.
TEST_F(ThisCopysWritesTest, AfterTheEntrysYearSwitchAwayAndBackASaleShowsInTheOilRegister)
{
    YearDBPath = ActiveDB->path();
    StockLinked = true;
    ASSERT_FALSE(app.copyYearFile(QStringLiteral("OIL2025.MDB")).isEmpty());
    frmOil* oils = ui::Forms::get<frmOil>();
    oils->InitForm();
    drive::showActive(oils);
    oils->grdList->setFocus();
    SpreadGoCell(oils->grdList, 1, 2);
    drive::press(Qt::Key_Up);
    ASSERT_EQ(oils->txtInput[1]->text(), QStringLiteral("5000"));

    frmTrade* w = shown(1);
    const dao::Database* opened = ActiveDB.get();
    w->CmbYY->setFocus();
    QApplication::processEvents();
    const struct
    {
        Qt::Key key;
        const char* year;
    } switches[] = { { Qt::Key_Up, "2025" }, { Qt::Key_Down, "2026" } };
    for (const auto& to : switches) {
        drive::press(to.key);
        drive::press(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(w->CmbYY->currentText(), QString::fromLatin1(to.year));
        w->CmbYY->setFocus();
        QApplication::processEvents();
    }
    ASSERT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(YearDBPath));
    ASSERT_NE(ActiveDB.get(), opened) << "the year file is on a connection of its own now";

    w->grdList->setFocus();
    QApplication::processEvents();
    SpreadGoCell(w->grdList, ColCustomer, 1);
    SpreadGoCell(w->grdList, ColQuantity, 1);
    ASSERT_TRUE(retype(QStringLiteral("120")));
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(rowsText(QStringLiteral("SELECT CAST(Quantity AS INTEGER) FROM Trade WHERE Code = 1")), "120");
    // The register read its list afresh as it followed the year list: the oil is picked again.
    drive::showActive(oils);
    oils->grdList->setFocus();
    SpreadGoCell(oils->grdList, 1, 2);
    drive::press(Qt::Key_Up);
    EXPECT_EQ(oils->txtInput[1]->text(), QStringLiteral("4980")) << "the register shows what is stored";

    retypeField(oils->txtInput[1], QStringLiteral("4900"));
    {
        QStringList strips;
        ModalScript script([&](QDialog* d) { drive::takeStrip(d, strips); });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("자료를 저장하시겠습니까?   "), ui::Answer::Yes);
        oils->btnSave->click();
        EXPECT_EQ(messages.shown().size(), 1) << messages.shown().join(u'/').toStdString();
        EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 수정되었습니다!") });
    }
    EXPECT_EQ(rowsText(QStringLiteral("SELECT CAST(Stock AS INTEGER) FROM Oil WHERE Code = 1")), "4900");
}

// Last year's file closes customer 1 at 77,000; the customer register shows customer 1 when the
// balances are carried again into this year's file through the re-carry's own connection. The
// register shows the opening balance carried, and a memo saved from it goes through and keeps it.
TEST_F(ThisCopysWritesTest, TheRecarryShowsInTheCustomerRegisterWhoseSaveGoesThrough)
{
    YearDBPath = ActiveDB->path();
    const QString lastYear = app.copyYearFile(QStringLiteral("OIL2025.MDB"));
    ASSERT_FALSE(lastYear.isEmpty());
    {
        DbPtr old = dao::Database::open(lastYear);
        ASSERT_TRUE(old);
        ASSERT_EQ(old->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) "
                                              "VALUES (1, 0, '가나상회', 0, 77000)")),
            1);
    }
    FrmClient* client = registerOnFirst();
    ASSERT_EQ(client->txtInput[8]->text(), QStringLiteral("1000"));

    ASSERT_EQ(RecarryBalances(lastYear, ActiveDB->path(), {}, {}).outcome, RecarryResult::Done);
    QApplication::processEvents();
    EXPECT_EQ(client->txtInput[8]->text(), QStringLiteral("77000")) << "the register shows the stored record";
    EXPECT_EQ(client->txtCusCode->text(), QStringLiteral("1"));

    retypeField(client->txtInput[9], QStringLiteral("배달 전 전화"));
    modifyWithoutAWord(client);
    EXPECT_EQ(rowsText(QStringLiteral("SELECT BNote, BaseNoPay, TotNoPay FROM Customer WHERE Code = 1")),
        "배달 전 전화|77000|136000");
}

} // namespace

namespace {

// The operator has typed a memo over customer 1's when the re-carry writes the customer: the typed
// memo stays in its box, the carried balance shows beside it, and the save stores both.
TEST_F(ThisCopysWritesTest, AFieldTypedInTheCustomerRegisterBeforeTheRecarryStays)
{
    const QString lastYear = lastYearOwing77000();
    ASSERT_FALSE(lastYear.isEmpty());
    FrmClient* client = registerOnFirst();
    retypeField(client->txtInput[9], QStringLiteral("배달 전 전화"));

    ASSERT_EQ(RecarryBalances(lastYear, ActiveDB->path(), {}, {}).outcome, RecarryResult::Done);
    QApplication::processEvents();
    EXPECT_EQ(client->txtInput[9]->text(), QStringLiteral("배달 전 전화")) << "the typed memo stays";
    EXPECT_EQ(client->txtInput[8]->text(), QStringLiteral("77000"));
    EXPECT_EQ(modifyWithoutAWord(client), QStringList { QStringLiteral("자료가 수정되었습니다!") });
    EXPECT_EQ(rowsText(QStringLiteral("SELECT BNote, BaseNoPay FROM Customer WHERE Code = 1")), "배달 전 전화|77000");
}

} // namespace

namespace {

// The operator has pressed 이사 on customer 1 when the re-carry writes the customer: the mark stays
// pressed with its caption, and 수정 stores it with the carried balance.
TEST_F(ThisCopysWritesTest, TheMovedMarkPressedInTheCustomerRegisterBeforeTheRecarryStays)
{
    const QString lastYear = lastYearOwing77000();
    ASSERT_FALSE(lastYear.isEmpty());
    FrmClient* client = registerOnFirst();
    ASSERT_FALSE(client->btnMove->isChecked());
    client->btnMove->click();
    ASSERT_TRUE(client->btnMove->isChecked());

    ASSERT_EQ(RecarryBalances(lastYear, ActiveDB->path(), {}, {}).outcome, RecarryResult::Done);
    QApplication::processEvents();
    EXPECT_TRUE(client->btnMove->isChecked()) << "the pressed mark stays";
    EXPECT_EQ(client->btnMove->text(), QStringLiteral("이사간고객"));
    EXPECT_EQ(client->txtInput[8]->text(), QStringLiteral("77000"));
    ASSERT_TRUE(client->btnModify->isEnabled());
    EXPECT_EQ(modifyWithoutAWord(client), QStringList { QStringLiteral("자료가 수정되었습니다!") });
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Status, BaseNoPay FROM Customer WHERE Code = 1")), "1|77000");
}

} // namespace

namespace {

// The reservation window is on reservation 20 when the view releases it into a sale: a new day typed
// over it is told lost, never saved over another line; a line only looked at goes without a word.
TEST_F(ThisCopysWritesTest, AReservationBeingChangedThatAnotherWindowReleasesIsToldGone)
{
    for (const bool typed : { true, false }) {
        SCOPED_TRACE(typed ? "a new day typed" : "only looked at");
        freshLedger(QStringLiteral("OIL2026_g%1.MDB").arg(int(typed)));
        YearDBPath = ActiveDB->path();
        exec({ QStringLiteral(
            "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, DDD, Tel_Home, Post, CuAddr1, "
            "CuAddr2, MapFile, DealDate, RDate, Reserve) VALUES "
            "(20, 1, 0, 1, '가나상회', '김가나', '', '02-123-4567', '', '서울 중구 1', '', '', '2026-03-10', "
            "'2026-03-15', 1),"
            "(22, 1, 0, 1, '가나상회', '김가나', '', '02-123-4567', '', '서울 중구 1', '', '', '2026-03-12', "
            "'2026-03-20', 1)") });
        frmReserve* view = ui::Forms::get<frmReserve>();
        view->InitForm();
        frmTradeReserve* entry = ui::Forms::get<frmTradeReserve>();
        entry->InitForm();
        drive::showActive(entry);
        const int line = lineOf(entry->grdList, frmTradeReserve::ColCode, QStringLiteral("20"));
        ASSERT_GT(line, 0);
        entry->grdList->setFocus();
        SpreadGoCell(entry->grdList, frmTradeReserve::ColDealDate, line + 1);
        drive::press(Qt::Key_Up);
        ASSERT_EQ(entry->txtCusCode->text(), QStringLiteral("20"));
        if (typed) {
            QLineEdit* day = entry->txtInput[frmTradeReserve::InRDate];
            day->setFocus();
            day->selectAll();
            drive::typeText(QStringLiteral("20260330"));
        }

        drive::showActive(view);
        view->txtInput[0]->setFocus();
        const int released = lineOf(view->grdList, frmReserve::ColCode, QStringLiteral("20"));
        ASSERT_GT(released, 0);
        SpreadGoCell(view->grdList, frmReserve::ColCuComp, released);
        {
            ModalScript strips([](QDialog* d) {
                QStringList texts;
                drive::takeStrip(d, texts);
            });
            ScriptedResponder messages;
            if (typed)
                messages.expect(QStringLiteral("변경하던 예약을 다른 창에서 판매등록하였거나 삭제하였습니다.\r\n"
                                               "입력하던 내용은 저장되지 않았습니다."));
            drive::press(Qt::Key_F8);
            QApplication::processEvents();
            EXPECT_FALSE(messages.pending());
            EXPECT_EQ(messages.shown().size(), typed ? 1 : 0) << messages.shown().join(u'/').toStdString();
        }
        EXPECT_EQ(rowsText(QStringLiteral("SELECT Code, Reserve, RDate FROM Trade WHERE Code IN (20, 22) ORDER BY Code")),
            "20|0|2026-03-15\n22|1|2026-03-20");
        EXPECT_NE(entry->txtCusCode->text(), QStringLiteral("20")) << "the fields no longer show the released line";
        ui::Forms::destroyAll();
    }
}

// The window's own deletion of the reservation it shows, with a new day typed over it, is no other
// window's doing: only the question and the done strip are shown.
TEST_F(ThisCopysWritesTest, AReservationDeletedInItsOwnWindowIsNotToldGone)
{
    exec({ QStringLiteral(
        "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, CuName, DDD, Tel_Home, Post, CuAddr1, "
        "CuAddr2, MapFile, DealDate, RDate, Reserve) VALUES "
        "(20, 1, 0, 1, '가나상회', '김가나', '', '02-123-4567', '', '서울 중구 1', '', '', '2026-03-10', "
        "'2026-03-15', 1)") });
    YearDBPath = ActiveDB->path();
    frmTradeReserve* entry = ui::Forms::get<frmTradeReserve>();
    entry->InitForm();
    drive::showActive(entry);
    const int line = lineOf(entry->grdList, frmTradeReserve::ColCode, QStringLiteral("20"));
    ASSERT_GT(line, 0);
    entry->grdList->setFocus();
    SpreadGoCell(entry->grdList, frmTradeReserve::ColDealDate, line + 1);
    drive::press(Qt::Key_Up);
    ASSERT_EQ(entry->txtCusCode->text(), QStringLiteral("20"));
    QLineEdit* day = entry->txtInput[frmTradeReserve::InRDate];
    day->setFocus();
    day->selectAll();
    drive::typeText(QStringLiteral("20260330"));
    {
        QStringList strips;
        // The strip stands for its moment as the real one does, and the news of the deletion comes
        // meanwhile.
        ModalScript script([&](QDialog* d) {
            QApplication::processEvents();
            drive::takeStrip(d, strips);
        });
        ScriptedResponder messages;
        messages.expect(QStringLiteral("자료를 삭제하시겠습니까?    "), ui::Answer::Yes);
        entry->btnDelete->click();
        QApplication::processEvents();
        EXPECT_EQ(messages.shown().size(), 1) << messages.shown().join(u'/').toStdString();
        EXPECT_EQ(strips, QStringList { QStringLiteral("자료가 삭제되었습니다!") });
    }
    EXPECT_EQ(rowsText(QStringLiteral("SELECT count(*) FROM Trade WHERE Code = 20")), "0");
}

} // namespace

namespace {

// The register's own save of a pressed 이사 mark and a typed memo: the news of that save, which comes
// while the done strip stands, leaves the register as a save leaves it, nothing pending.
TEST_F(ThisCopysWritesTest, TheRegistersOwnSaveOfTheMovedMarkLeavesNothingPending)
{
    FrmClient* client = registerOnFirst();
    retypeField(client->txtInput[9], QStringLiteral("배달 전 전화"));
    client->btnMove->click();
    {
        ScriptedResponder messages;
        QStringList texts;
        ModalScript strips([&texts](QDialog* d) {
            QApplication::processEvents();
            drive::takeStrip(d, texts);
        });
        client->btnModify->click();
        QApplication::processEvents();
        EXPECT_EQ(texts, QStringList { QStringLiteral("자료가 수정되었습니다!") });
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'/').toStdString();
    }
    EXPECT_EQ(rowsText(QStringLiteral("SELECT Status, BNote FROM Customer WHERE Code = 1")), "1|배달 전 전화");
    EXPECT_TRUE(client->btnMove->isChecked());
    EXPECT_EQ(client->state(), int(FrmClient::StateBrowse));
    EXPECT_FALSE(client->btnSave->isEnabled());
}

} // namespace

} // namespace this_copys_writes_test
