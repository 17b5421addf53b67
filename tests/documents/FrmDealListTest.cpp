// The statement window driven as the operator drives it: this month's sale lines listed and ticked,
// ticks changed by double-clicks, drags and "전체" with the selection store always holding exactly
// the ticked lines and the total their sum; the store's life with the window and its failures.
#include "ledger/LedgerFixture.h"

#include "core/FrmMsg.h"
#include "documents/FrmDealList.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <random>

namespace frm_deal_list_test {

class FrmDealListTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        if (HasFatalFailure()) return;
        shell::setToday(QDate(2026, 3, 20));
        strips = std::make_unique<ModalScript>([this](QDialog* d) { drive::takeStrip(d, stripTexts); });
    }
    void TearDown() override
    {
        ui::Forms::unload<FrmDealList>();
        strips.reset();
        shell::setToday(QDate());
        LedgerFixture::TearDown();
    }

    FrmDealList* open()
    {
        FrmDealList* w = ui::Forms::get<FrmDealList>();
        w->InitForm();
        drive::showActive(w);
        win = w;
        return w;
    }
    QPoint cellCenter(FrmDealList* w, int col, int row) const
    {
        return w->grdList->visualRect(w->grdList->gridModel()->cellIndex(col, row)).center();
    }
    void doubleClick(FrmDealList* w, int row)
    {
        QTest::mouseDClick(w->grdList->viewport(), Qt::LeftButton, {}, cellCenter(w, FrmDealList::ColOil, row));
    }
    // A block dragged with the mouse from the first row to the second.
    void drag(FrmDealList* w, int from, int to)
    {
        QWidget* port = w->grdList->viewport();
        const QPoint a = cellCenter(w, FrmDealList::ColName, from);
        const QPoint b = cellCenter(w, FrmDealList::ColAmount, to);
        QMouseEvent press(QEvent::MouseButtonPress, a, port->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(port, &press);
        QMouseEvent move(QEvent::MouseMove, b, port->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(port, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, b, port->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(port, &release);
    }

    QString dealPath() const { return JoinPath(DBFolder, QStringLiteral("dbDeal.mdb")); }
    // The store is held exclusively: it is read through the window's own connection.
    QStringList store(const QString& query) const { return rowsOf(win->store()->db(), query); }
    // The ledger codes in the store, and the ticked rows' codes, both in code order.
    QStringList storedCodes(FrmDealList* w) const
    {
        return rowsOf(w->store()->db(), QStringLiteral("SELECT SeqNum FROM 거래명세표 ORDER BY SeqNum"));
    }
    static QStringList tickedCodes(FrmDealList* w)
    {
        QList<int> codes;
        for (int row = 1; row <= w->LineCount(); ++row)
            if (w->isTicked(row)) codes << w->grdList->cellText(FrmDealList::ColCode, row).toInt();
        std::sort(codes.begin(), codes.end());
        QStringList out;
        for (int c : codes)
            out << QString::number(c);
        return out;
    }
    // The store holds exactly the ticked lines, its pairs are exactly theirs, and the total is their sum.
    void expectStoreMatchesTicks(FrmDealList* w)
    {
        EXPECT_EQ(tickedCodes(w), storedCodes(w));
        EXPECT_EQ(rowsOf(w->store()->db(),
                      QStringLiteral("SELECT DISTINCT CuCode || ' ' || DealDate FROM 거래명세표 ORDER BY 1")),
            rowsOf(w->store()->db(), QStringLiteral("SELECT CuCode || ' ' || DealDate FROM 거래처 ORDER BY 1")));
        qint64 sum = 0;
        for (int row = 1; row <= w->LineCount(); ++row)
            if (w->isTicked(row))
                sum += qint64(w->grdList->cellValue(FrmDealList::ColAmount, row).value_or(0));
        EXPECT_EQ(sum, w->store()->db()->scalar(QStringLiteral("SELECT ifnull(sum(SaleKum), 0) FROM 거래명세표")).toLongLong());
        EXPECT_EQ(sum == 0 ? QString() : QLocale(QLocale::English).toString(sum), w->pnlSum->text());
    }

    FrmDealList* win = nullptr;
    QStringList stripTexts;
    std::unique_ptr<ModalScript> strips;
};

// This month's sale lines, from the 1st to the last day, in date order: purchases, payments,
// opening balances and stock, reservations without oil stay out; names and dates only where they
// change; every line ticked and stored.
TEST_F(FrmDealListTest, OpensOnThisMonthsSaleLinesAllTickedAndStored)
{
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                          "SaleUnit, DC, SaleAll, Collect, CCode, DealDate, Reserve) VALUES "
                          "(20, 1, 0, 1, '가나상회', 1, '등유', 1, 1234.5, 1235, 0, 1235, 0, 2, '2026-03-31', 0),"
                          "(21, 1, 0, 1, '가나상회', 1, '등유', 1, 1000, 1000, 0, 1000, 0, 0, '2026-04-01', 0),"
                          "(22, 1, 0, 1, '가나상회', 1, '', 1, 1000, 1000, 0, 1000, 0, 0, '2026-03-12', 0)") });
    FrmDealList* w = open();
    EXPECT_EQ("2026-03-01", w->txtDate[0]->text());
    EXPECT_EQ("2026-03-31", w->txtDate[1]->text());
    ASSERT_EQ(6, w->LineCount());
    const char* const expected[][4] = {
        { "2026-03-02", "가나상회", "등유", "1" },
        { "2026-03-03", "도매상", "경유", "4" },
        { "2026-03-04", "없는고객", "등유", "9" },
        { "2026-03-05", "가나상회", "등유", "2" },
        { "2026-03-06", "잔액없음", "없는석유", "10" },
        { "2026-03-31", "가나상회", "등유", "20" },
    };
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(QString::fromUtf8(expected[row - 1][0]), w->grdList->cellText(FrmDealList::ColDate, row));
        EXPECT_EQ(QString::fromUtf8(expected[row - 1][1]), w->grdList->cellText(FrmDealList::ColName, row));
        EXPECT_EQ(QString::fromUtf8(expected[row - 1][2]), w->grdList->cellText(FrmDealList::ColOil, row));
        EXPECT_EQ(QString::fromUtf8(expected[row - 1][3]), w->grdList->cellText(FrmDealList::ColCode, row));
        EXPECT_TRUE(w->isTicked(row));
    }
    EXPECT_EQ("134,185", w->pnlSum->text());
    EXPECT_EQ("0", settings::value(QStringLiteral("Orlune"), QStringLiteral("거래명세표"), QStringLiteral("LeftMargin")));
    expectStoreMatchesTicks(w);
    EXPECT_EQ(QStringList({ "2026-03-31|가나상회|1|1,234.5|1235|5톤차", "2026-03-02|가나상회|100|1,000|100000|김기사" }),
        store(QStringLiteral("SELECT DealDate, CuName, Quant, Unit, SaleKum, C_Name FROM 거래명세표 "
                             "WHERE CuCode = 1 AND SeqNum IN (1, 20) ORDER BY SeqNum DESC")));
}

// A customer's follow-on lines show no name and store none, but always their code.
TEST_F(FrmDealListTest, FollowOnLinesOfACustomerCarryItsCodeButNoName)
{
    exec({ QStringLiteral("UPDATE Trade SET DealDate = '2026-03-02' WHERE Code = 2") });
    FrmDealList* w = open();
    ASSERT_EQ(5, w->LineCount());
    EXPECT_EQ("가나상회", w->grdList->cellText(FrmDealList::ColName, 1));
    EXPECT_EQ("", w->grdList->cellText(FrmDealList::ColName, 2));
    EXPECT_EQ("", w->grdList->cellText(FrmDealList::ColDate, 2));
    EXPECT_EQ(QStringList({ "1|가나상회|1", "2||1" }),
        store(QStringLiteral("SELECT SeqNum, CuName, CuCode FROM 거래명세표 WHERE SeqNum IN (1, 2) ORDER BY SeqNum")));
    EXPECT_EQ(QStringList({ "1|2026-03-02" }), store(QStringLiteral("SELECT * FROM 거래처 WHERE CuCode = 1")));
}

// Seeded random sequences of double-clicks, drags and "전체": after every step the store holds
// exactly the ticked lines, its pairs theirs, and the total is their sum.
TEST_F(FrmDealListTest, StoreFollowsEveryTickChange)
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("(%1, 1, 0, %2, '고객%2', 1, '등유', 1, 100, %3, 0, %3, 0, 0, '2026-03-%4', 0)")
                     .arg(100 + i)
                     .arg(1 + i % 4)
                     .arg(1000 + 37 * i)
                     .arg(10 + i % 5, 2, 10, QChar(u'0'));
    exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                          "SaleUnit, DC, SaleAll, Collect, CCode, DealDate, Reserve) VALUES ")
        + lines.join(u',') });
    FrmDealList* w = open();
    const int n = w->LineCount();
    ASSERT_EQ(35, n);
    std::mt19937 rng(17);
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        const int kind = int(rng() % 4);
        const int a = 1 + int(rng() % n);
        const int b = 1 + int(rng() % n);
        if (kind == 0 || kind == 1) {
            doubleClick(w, a);
        } else if (kind == 2) {
            int lo = std::min(a, b), hi = std::max(a, b);
            if (lo == hi) {
                if (hi < n)
                    ++hi;
                else
                    --lo;
            }
            drag(w, lo, hi);
        } else {
            QTest::mouseClick(w->ChkAll, Qt::LeftButton);
        }
        expectStoreMatchesTicks(w);
        if (HasFailure()) break;
    }
}

// With "전체" ticked a double-click unticks the box and that line only; a drag first unticks
// everything, so exactly the dragged lines end up chosen; unticking it empties the selection.
TEST_F(FrmDealListTest, AllBoxWithDoubleClicksAndDrags)
{
    FrmDealList* w = open();
    ASSERT_EQ(5, w->LineCount());
    QTest::mouseClick(w->ChkAll, Qt::LeftButton);
    ASSERT_TRUE(w->ChkAll->isChecked());
    doubleClick(w, 2);
    EXPECT_FALSE(w->ChkAll->isChecked());
    EXPECT_EQ(QStringList({ "1", "2", "9", "10" }), tickedCodes(w));
    expectStoreMatchesTicks(w);

    QTest::mouseClick(w->ChkAll, Qt::LeftButton);
    drag(w, 2, 3);
    EXPECT_FALSE(w->ChkAll->isChecked());
    EXPECT_EQ(QStringList({ "4", "9" }), tickedCodes(w));
    expectStoreMatchesTicks(w);

    // Clicks below the list and on the headers change nothing.
    w->grdList->setMaxRows(8);
    doubleClick(w, 7);
    w->grdList_DblClick(3, 0);
    EXPECT_EQ(QStringList({ "4", "9" }), tickedCodes(w));

    QTest::mouseClick(w->ChkAll, Qt::LeftButton);
    QTest::mouseClick(w->ChkAll, Qt::LeftButton);
    EXPECT_TRUE(tickedCodes(w).isEmpty());
    EXPECT_TRUE(storedCodes(w).isEmpty());
    EXPECT_EQ("", w->pnlSum->text());
    ScriptedResponder boxes;
    boxes.expect(QStringLiteral("거래명세표를 발행할 내역을 선택하여 주십시요."));
    w->btnPrint->click();
}

// The store lives with the window: a left-over file goes when it loads, a second InitForm keeps the
// open store and renews the selection, closing removes the file.
TEST_F(FrmDealListTest, StoreFileLivesWithTheWindow)
{
    QFile leftOver(dealPath());
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("left from a crash");
    leftOver.close();
    FrmDealList* w = open();
    ASSERT_TRUE(w->store());
    EXPECT_EQ(5, storedCodes(w).size());
    DealStore* first = w->store();
    doubleClick(w, 1);
    w->InitForm();
    EXPECT_EQ(first, w->store());
    EXPECT_EQ(5, storedCodes(w).size());
    EXPECT_TRUE(w->isTicked(1));
    w->btnExit->click();
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(dealPath()));
}

// Names and prices longer than the store's columns are fitted instead of losing the line.
TEST_F(FrmDealListTest, LongNamesAreCutToTheStoresColumns)
{
    const QString company = QString(45, u'가');
    const QString oil = QString(35, u'유');
    const QString staff = QString(15, u'차');
    exec({ QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (9, '%1')").arg(staff),
        QStringLiteral("UPDATE Trade SET CuComp = '%1', OilName = '%2', CCode = 9 WHERE Code = 1").arg(company, oil),
        QStringLiteral("UPDATE Trade SET Cost = 12345678.9 WHERE Code = 2") });
    FrmDealList* w = open();
    EXPECT_EQ(5, storedCodes(w).size());
    EXPECT_EQ(QStringList({ QStringLiteral("%1|%2|%3").arg(company.left(40), oil.left(30), staff.left(12)) }),
        store(QStringLiteral("SELECT CuName, OName, C_Name FROM 거래명세표 WHERE SeqNum = 1")));
    // "12,345,678.9" is one character too many: the price is kept whole, as the statement prints it.
    EXPECT_EQ(QStringList({ "12,345,679" }), store(QStringLiteral("SELECT Unit FROM 거래명세표 WHERE SeqNum = 2")));
}

// A store that refuses a line: the load rolls back with one message and no line ticked; a tick the
// store refuses stays off.
TEST_F(FrmDealListTest, AStoreFailureLeavesNoLineTickedThatIsNotStored)
{
    FrmDealList* w = open();
    ASSERT_EQ(5, storedCodes(w).size());
    ASSERT_EQ(0, w->store()->db()->execute(QStringLiteral(
                     "CREATE TRIGGER refuse BEFORE INSERT ON 거래명세표 WHEN NEW.SeqNum = 9 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    doubleClick(w, 3); // code 9, unticked
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("거래명세표 데이터 지정 중 오류가 발생했습니다."));
        doubleClick(w, 3);
    }
    EXPECT_FALSE(w->isTicked(3));
    expectStoreMatchesTicks(w);
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("거래명세표 데이터 지정 중 오류가 발생했습니다."));
        w->btnFind->click();
    }
    EXPECT_TRUE(tickedCodes(w).isEmpty());
    EXPECT_TRUE(storedCodes(w).isEmpty());
}

// A month of thousands of lines in no order of entry, names, oils and drivers repeating in runs of
// every length: each listed and stored line carries its own line's texts, none of a line read before.
TEST_F(FrmDealListTest, EveryLineOfABigMonthCarriesItsOwnTexts)
{
    exec({ QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                          "INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                          "SaleUnit, DC, SaleAll, Collect, CCode, DealDate, Reserve) "
                          "SELECT 1000 + i, 1, 0, 100 + i % 37, '고객' || (i % 37) || substr('가나다라마바사아자차카타파하', 1 + i % 13, 1 + i % 5), "
                          "1 + i % 3, substr('등유경유보일러등유휘발유실내등유', 1 + i % 6, 1 + i % 4), 1 + i % 7, 1000 + i % 11, "
                          "1000, 0, 1000 * (1 + i % 7), 0, i % 4, printf('2026-03-%02d', 1 + (i * 7919) % 28), 0 FROM n") });
    FrmDealList* w = open();
    ASSERT_GT(w->LineCount(), 4000);
    const QString lines = QStringLiteral("SELECT DealDate, OilName, ifnull((SELECT Name FROM Charge WHERE Charge.Code = t.CCode), ''), "
                                         "Code FROM Trade t WHERE Code > 1000 ORDER BY Code");
    EXPECT_EQ(store(QStringLiteral("SELECT DealDate, OName, C_Name, SeqNum FROM 거래명세표 WHERE SeqNum > 1000 ORDER BY SeqNum")),
        rowsOf(ActiveDB, lines));
    // The name of a customer's first line of a run, and every line's oil code, as listed.
    QStringList listed, ledger;
    for (int row = 1; row <= w->LineCount(); ++row) {
        const int code = w->grdList->cellText(FrmDealList::ColCode, row).toInt();
        if (code <= 1000) continue;
        const QString name = w->grdList->cellText(FrmDealList::ColName, row);
        listed << name + u'|' + w->grdList->cellText(FrmDealList::ColOCode, row);
        ledger << (name.isEmpty() ? QString() : ActiveDB->scalar(QStringLiteral("SELECT CuComp FROM Trade WHERE Code = ?"), { code }).toString())
                + u'|' + ActiveDB->scalar(QStringLiteral("SELECT OCode FROM Trade WHERE Code = ?"), { code }).toString();
    }
    EXPECT_EQ(listed, ledger);
    expectStoreMatchesTicks(w);
}

// A ledger query that fails leaves the list and the store empty.
TEST_F(FrmDealListTest, AFailedLedgerQueryLeavesTheListEmpty)
{
    FrmDealList* w = open();
    ASSERT_EQ(5, w->LineCount());
    exec({ QStringLiteral("ALTER TABLE Trade RENAME TO TradeGone") });
    {
        ScriptedResponder boxes;
        boxes.expectContains(QString());
        w->btnFind->click();
    }
    EXPECT_EQ(0, w->LineCount());
    EXPECT_EQ("", w->grdList->cellText(FrmDealList::ColCode, 1));
    EXPECT_TRUE(storedCodes(w).isEmpty());
    EXPECT_EQ("0", w->pnlSum->text());
}

// A ledger read that fails after some lines were read (here the driver of a late line cannot be
// named) lists none of them and stores none either.
TEST_F(FrmDealListTest, AReadFailingMidwayLeavesTheListEmpty)
{
    FrmDealList* w = open();
    ASSERT_EQ(5, w->LineCount());
    exec({ QStringLiteral("ALTER TABLE Charge RENAME TO ChargeKept"),
        QStringLiteral("CREATE VIEW Charge AS SELECT Code, CASE WHEN Code = 3 THEN abs(-9223372036854775807 - 1) "
                       "ELSE Name END AS Name FROM ChargeKept"),
        QStringLiteral("INSERT INTO ChargeKept (Code, Name) VALUES (3, '이기사')"),
        QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                       "SaleUnit, DC, SaleAll, Collect, CCode, DealDate, Reserve) VALUES "
                       "(30, 1, 0, 1, '가나상회', 1, '등유', 1, 1000, 1000, 0, 1000, 0, 3, '2026-03-30', 0)") });
    {
        ScriptedResponder boxes;
        boxes.expectContains(QString());
        w->btnFind->click();
    }
    EXPECT_EQ(0, w->LineCount());
    EXPECT_EQ("", w->grdList->cellText(FrmDealList::ColCode, 1));
    EXPECT_TRUE(storedCodes(w).isEmpty());
    EXPECT_TRUE(store(QStringLiteral("SELECT * FROM 거래처")).isEmpty());
    EXPECT_EQ("0", w->pnlSum->text());
}

// Filters by customer code narrow the list; clearing the name and searching lifts it.
TEST_F(FrmDealListTest, CustomerFilterNarrowsAndLifts)
{
    FrmDealList* w = open();
    w->txtName->setText(QStringLiteral("가나"));
    w->txtCode->setText(QStringLiteral("1"));
    w->btnFind->click();
    EXPECT_EQ(2, w->LineCount());
    EXPECT_EQ(QStringList({ "1", "2" }), storedCodes(w));
    w->txtName->clear();
    w->btnFind->click();
    EXPECT_EQ(5, w->LineCount());
}

// The searches by keys: a customer of the other class is found only after the class button
// switches; an oil and a vehicle found by Enter narrow the list; a vehicle search that finds nothing
// asks, and keeps the earlier choice.
TEST_F(FrmDealListTest, SearchBoxesByKeysNarrowTheList)
{
    FrmDealList* w = open();
    const auto enter = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("검색하고자하는 고객이 없습니다. 다시 검색하세요."));
        enter(w->txtName, QStringLiteral("도매"));
    }
    EXPECT_EQ("", w->txtCode->text());
    EXPECT_EQ("txtName", drive::focusName());
    w->btnMode->click();
    EXPECT_EQ("도매고객", w->btnMode->text());
    EXPECT_EQ(CuWhole, w->CustomerClass());
    enter(w->txtName, QStringLiteral("도매"));
    EXPECT_EQ("2", w->txtCode->text());
    EXPECT_EQ("도매상", w->txtName->text());
    w->btnFind->click();
    EXPECT_EQ(1, w->LineCount());
    w->txtName->clear();

    enter(w->txtOil, QStringLiteral("경유"));
    EXPECT_EQ("2", w->txtOCode->text());
    EXPECT_EQ("경유", w->txtOil->text());
    w->btnFind->click();
    ASSERT_EQ(1, w->LineCount());
    EXPECT_EQ("4", w->grdList->cellText(FrmDealList::ColCode, 1));

    enter(w->txtCarNum, QStringLiteral("김기"));
    EXPECT_EQ("1", w->txtCCode->text());
    EXPECT_EQ("김기사", w->txtCarNum->text());
    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("검색된 판매차량이 없습니다."), QStringLiteral("판매차량 검색"), ui::Answer::No);
        enter(w->txtCarNum, QStringLiteral("없는차"));
    }
    EXPECT_EQ("1", w->txtCCode->text());
    EXPECT_EQ("김기사", w->txtCarNum->text()) << "the earlier choice is back in the box";
    w->btnFind->click();
    EXPECT_EQ(0, w->LineCount()) << "no line of 경유 went with 김기사";
    EXPECT_EQ("0", w->pnlSum->text());
    w->txtOil->clear();
    w->btnFind->click();
    ASSERT_EQ(1, w->LineCount());
    EXPECT_EQ("1", w->grdList->cellText(FrmDealList::ColCode, 1));
}

// "면세" clears and disables both VAT options; unticking it sets "포함" again.
TEST_F(FrmDealListTest, TaxFreeBoxSwitchesTheVatOptions)
{
    FrmDealList* w = open();
    w->OptGubun[1]->click();
    QTest::mouseClick(w->ChkVat, Qt::LeftButton);
    EXPECT_FALSE(w->OptGubun[0]->isChecked());
    EXPECT_FALSE(w->OptGubun[1]->isChecked());
    EXPECT_FALSE(w->OptGubun[0]->isEnabled());
    QTest::mouseClick(w->ChkVat, Qt::LeftButton);
    EXPECT_TRUE(w->OptGubun[0]->isChecked());
    EXPECT_FALSE(w->OptGubun[1]->isChecked());
    EXPECT_TRUE(w->OptGubun[1]->isEnabled());
}

} // namespace frm_deal_list_test
