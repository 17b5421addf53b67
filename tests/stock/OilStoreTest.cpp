// The oil writes without a window on a real year file: new oils and their opening-stock rows, the
// codes they take, revival by name, changes, removal, restore, deletion for good, the quick-add's
// stock arithmetic, and every write of several rows kept whole when one of them fails.
#include "stock/OilStore.h"

#include "customers/CustomerFixture.h"
#include "platform/shell/Clock.h"

#include <QDate>

namespace oil_store_test {

namespace {

// Drives OilStore against the fixture's year file and checks the results with plain SQL after each
// call, reading the Oil table and the Section 2 Trade rows that hold each oil's opening quantity.
// SetUp pins the shell's today so every opening row written carries a known DealDate. input()
// builds an OilInput from typed text. shown() and listed() take stamps of rows as they stand at
// that moment, and Remove, Restore, DeleteForGood and Modify use them to refuse a write once the
// row has changed, reporting changedElsewhere. Rows are seeded with exec() and read back with
// rows(), each row as its columns joined by '|', with <null> for Null.
class OilStoreTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // Every opening row these tests write takes this day as its DealDate, which is why the
        // expected rows end with it.
        shell::setToday(QDate(2026, 3, 5));
    }

    // Arguments follow OilInput's order: name, cost, sale, current stock, opening quantity. Each
    // one defaults to the text "0".
    static OilInput input(const QString& name, const QString& cost = QStringLiteral("0"),
        const QString& sale = QStringLiteral("0"), const QString& stock = QStringLiteral("0"),
        const QString& initQty = QStringLiteral("0"))
    {
        return { name, cost, sale, stock, initQty };
    }

    // An oil as a window would show it now.
    static RowStamp shown(qint32 code) { return { code, OilStore::oilShape().read(*ActiveDB, code) }; }
    // Bundles what the oil window would hold: the oil's stamp, its stock stamp under the same
    // code, the opening row's stamp under its Trade code, and the stock OilStock reports now.
    // Taken before a change elsewhere, it lets Modify notice that change.
    static OilShown listed(qint32 code, qint32 openingCode)
    {
        return { shown(code), { code, OilStore::stockShape().read(*ActiveDB, code) },
            { openingCode, OilStore::openingShape().read(*ActiveDB, openingCode) },
            qint32(OilStock(*ActiveDB, QString::number(code))) };
    }

    QStringList oils()
    {
        return rows(
            QStringLiteral("SELECT Code, Name, Cost, Sale, Stock, Used, Disp FROM Oil ORDER BY Code"));
    }
    QStringList openingRows()
    {
        // Section 2 rows are the oils' opening rows. The Section 1 rows seeded in some tests stand
        // for ordinary ledger lines and are kept out of this list.
        return rows(
            QStringLiteral("SELECT Code, CuSection, CuCode, OCode, OilName, Quantity, DealDate FROM Trade "
                           "WHERE Section = 2 ORDER BY Code"));
    }
};

TEST_F(OilStoreTest, NewOilTakesCodesAboveOilsAndLedgerAndWritesItsOpeningRow)
{
    OilStore store(ActiveDB);
    // An empty file: the oil's code starts at 1, the ledger's at 0 as for every writer.
    StoreResult first = store.SaveNew(input(QStringLiteral("  등유 "), QStringLiteral("1,200.5"),
        QStringLiteral("1350.255"), QStringLiteral("1,000"), QStringLiteral("800")));
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.code, 1);
    // Cost "1,200.5" loses its separator and sale "1350.255" is kept to two places as 1350.26.
    // Stock "1,000" becomes 1000, and a new oil starts with Used and Disp both 1.
    EXPECT_EQ(oils(), QStringList { QStringLiteral("1|등유|1200.5|1350.26|1000|1|1") })
        << "name stored trimmed";
    // The opening row gets Trade code 0 on an empty Trade table, CuSection 9, CuCode -1, an OCode
    // pointing at the oil, the trimmed name and the opening quantity 800.
    EXPECT_EQ(openingRows(), QStringList { QStringLiteral("0|9|-1|1|등유|800|2026-03-05") });

    // Ledger lines of an oil deleted for good (code 7) and a higher ledger code.
    exec({ QStringLiteral(
        "INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES (40, 1, 7, '폐유', 5)") });
    // Oil holds code 1 and Trade holds OCode 7, so the new code is 8, one above the highest in
    // either table. Its opening row takes 41, one above Trade's highest code 40.
    const StoreResult second = store.SaveNew(input(QStringLiteral("경유")));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.code, 8) << "never the code of lines left in the ledger";
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Trade WHERE Section = 2 AND OCode = 8")),
        QStringList { QStringLiteral("41") });
}

TEST_F(OilStoreTest, ExistingNameRevivesThatOilInsteadOfAddingOne)
{
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                          "(1, '등유', 1, 1, 10, 1, 1), (2, 'O''Neil 경유', 1, 1, 10, 0, 0)"),
        QStringLiteral("INSERT INTO Trade (Code, Section, OCode, OilName, Quantity, DealDate) VALUES "
                       "(1, 2, 1, '등유', 5, '2026-01-01'), (2, 2, 2, 'O''Neil 경유', 5, '2026-01-01')") });
    OilStore store(ActiveDB);
    // Matching ignores surrounding blanks and letter case and copes with the quote, so " o'neil 경유
    // " finds the removed oil 2.
    const StoreResult result = store.SaveNew(input(QStringLiteral(" o'neil 경유  "), QStringLiteral("900"),
        QStringLiteral("950"), QStringLiteral("300"), QStringLiteral("120")));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.code, 2);
    // Only oil 2 changes. It takes the name as typed, trimmed, and the new figures, and comes back
    // with Used and Disp set to 1.
    EXPECT_EQ(oils(),
        (QStringList {
            QStringLiteral("1|등유|1|1|10|1|1"), QStringLiteral("2|o'neil 경유|900|950|300|1|1") }));
    // Oil 2's existing opening row, Trade code 2, is rewritten in place with quantity 120 and
    // today. Its CuSection and CuCode stay 0 and are not reset to 9 and -1.
    EXPECT_EQ(openingRows(),
        (QStringList { QStringLiteral("1|0|0|1|등유|5|2026-01-01"),
            QStringLiteral("2|0|0|2|o'neil 경유|120|2026-03-05") }));
}

TEST_F(OilStoreTest, RevivedOilWithoutOpeningRowGetsOneSoItIsListedAgain)
{
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (3, '등유', 0, 0)") });
    OilStore store(ActiveDB);
    // The cost, sale and stock fields are passed as empty strings, and the save still succeeds.
    ASSERT_TRUE(store.SaveNew(input(QStringLiteral("등유"), {}, {}, {}, QStringLiteral("50"))).ok);
    // Oil 3 had no Section 2 row, so one is inserted with Trade code 0 and the same CuSection 9
    // and CuCode -1 that a brand-new oil gets.
    EXPECT_EQ(openingRows(), QStringList { QStringLiteral("0|9|-1|3|등유|50|2026-03-05") });
}

TEST_F(OilStoreTest, RefusedInputWritesNothing)
{
    OilStore store(ActiveDB);
    struct Case
    {
        OilInput in;
        const char* message;
    };
    // Each case keeps every field acceptable but one, so the message names the field that failed.
    // "1e400" overflows a double, "--1" is not a number, and 9999999999 lies beyond the
    // opening-quantity bound.
    const Case cases[] = {
        { input(QStringLiteral("   ")), "석유명을 입력하여 주십시요." },
        { input(QStringLiteral("등유"), QStringLiteral("12a")), "구입가를 확인하십시오." },
        { input(QStringLiteral("등유"), {}, QStringLiteral("1e400")), "판매가를 확인하십시오." },
        { input(QStringLiteral("등유"), {}, {}, {}, QStringLiteral("9999999999")),
            "기초유량을 확인하십시오." },
        { input(QStringLiteral("등유"), {}, {}, QStringLiteral("--1")), "현재고량을 확인하십시오." },
        // The ledger's bounds: a litre priced beyond the money range, or an opening quantity a line
        // may not carry, would be refused on every line after.
        { input(QStringLiteral("등유"), QStringLiteral("99,999,999,999")), "구입가를 확인하십시오." },
        { input(QStringLiteral("등유"), {}, QStringLiteral("2147483647.01")), "판매가를 확인하십시오." },
        { input(QStringLiteral("등유"), {}, QStringLiteral("-2,147,483,648")), "판매가를 확인하십시오." },
        { input(QStringLiteral("등유"), {}, {}, {}, QStringLiteral("100,000,000")), "기초유량을 확인하십시오." },
        { input(QStringLiteral("등유"), {}, {}, {}, QStringLiteral("-100000000")), "기초유량을 확인하십시오." },
        // Thousands separators stand between groups of three.
        { input(QStringLiteral("등유"), QStringLiteral("1,2")), "구입가를 확인하십시오." },
        { input(QStringLiteral("등유"), {}, {}, {}, QStringLiteral("0,500")), "기초유량을 확인하십시오." },
    };
    // The same store is reused for every case. The checks after the loop show that no case,
    // whichever field it failed on, wrote an Oil row or an opening row.
    for (const Case& c : cases) {
        const StoreResult result = store.SaveNew(c.in);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(oils().isEmpty());
    EXPECT_TRUE(openingRows().isEmpty());
}

// The highest figures the ledger takes are stored, read soundly from pasted text with blanks around.
TEST_F(OilStoreTest, TheLedgersHighestFiguresAreStored)
{
    OilStore store(ActiveDB);
    // The blanks and newline around " 2,147,483,647\n" and "1300 " are ignored. The cost equals
    // the largest figure the ledger takes, and 99,999,999 is one below the 100,000,000 that the
    // refusal test rejects.
    ASSERT_TRUE(store.SaveNew(input(QStringLiteral("등유"), QStringLiteral(" 2,147,483,647\n"), QStringLiteral("1300 "),
                                  QStringLiteral("0"), QStringLiteral("99,999,999")))
                    .ok);
    EXPECT_EQ(oils(), QStringList { QStringLiteral("1|등유|2147483647|1300|0|1|1") });
    EXPECT_EQ(openingRows().size(), 1);
    // Only the quantity is looked for here, since the opening row's other columns are covered by
    // the first test.
    EXPECT_TRUE(openingRows().front().contains(QStringLiteral("99999999"))) << openingRows().front().toStdString();
}

TEST_F(OilStoreTest, FailedOpeningRowLeavesNoOilBehind)
{
    // The trigger aborts every insert into Trade, so the opening row can never be written.
    exec({ QStringLiteral(
        "CREATE TRIGGER NoTrade BEFORE INSERT ON Trade BEGIN SELECT RAISE(ABORT, 'locked'); END") });
    OilStore store(ActiveDB);
    const StoreResult result = store.SaveNew(input(QStringLiteral("등유")));
    // The check is on a prefix, so further detail may follow the opening-row message.
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("기초유량 저장 중 오류가 발생했습니다.")))
        << result.error.toStdString();
    EXPECT_TRUE(oils().isEmpty()) << "the Oil row went back with its opening row";
}

TEST_F(OilStoreTest, ModifyOverwritesBothFiguresAsTyped)
{
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES (1, '등유', 1, "
                          "2, 10, 1, 1)"),
        QStringLiteral(
            "INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES (5, 2, 1, '등유', 5), "
            "(6, 1, 1, '등유', 3)") });
    OilStore store(ActiveDB);
    // listed(1, 5) pairs oil 1 with its opening row at Trade code 5. Trade code 6 is a Section 1
    // line of the same oil.
    const StoreResult result = store.Modify(listed(1, 5),
        input(QStringLiteral("실내등유"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("77"),
            QStringLiteral("66")));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Stock is stored as typed, 77. It is not recomputed from the old opening quantity 5 and the
    // new one 66, unlike what QuickAdd does.
    EXPECT_EQ(oils(), QStringList { QStringLiteral("1|실내등유|10|20|77|1|1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, OilName, Quantity, DealDate FROM Trade ORDER BY Code")),
        (QStringList { QStringLiteral("5|실내등유|66|2026-03-05"), QStringLiteral("6|등유|3|<null>") }))
        << "ledger lines keep the name they were written with";

    // The oil gone meanwhile: nothing is written.
    EXPECT_FALSE(store.Modify(listed(9, 5), input(QStringLiteral("x"))).ok);
    // Its opening row gone: the oil's change goes back too.
    const OilShown before = listed(1, 5);
    // before was taken while row 5 still existed, so this delete falls between the reading and the
    // save, as it would from another desk.
    exec({ QStringLiteral("DELETE FROM Trade WHERE Code = 5") });
    EXPECT_TRUE(store.Modify(before, input(QStringLiteral("y"))).changedElsewhere);
    // The oil still holds the earlier change's figures, because its update was undone together
    // with the refused opening row.
    EXPECT_EQ(oils(), QStringList { QStringLiteral("1|실내등유|10|20|77|1|1") });
}

TEST_F(OilStoreTest, RemoveRestoreAndDeleteForGood)
{
    exec({ QStringLiteral(
               "INSERT INTO Oil (Code, Name, Used, Disp) VALUES (1, '등유', 1, 1), (2, '경유', 1, 1)"),
        QStringLiteral(
            "INSERT INTO Trade (Code, Section, OCode, Quantity) VALUES (1, 2, 1, 5), (2, 2, 2, 5), "
            "(3, 1, 2, 7)") });
    OilStore store(ActiveDB);
    // The second argument decides Disp. Both removals clear Used, but only false clears Disp, as
    // the next check shows.
    EXPECT_TRUE(store.Remove(shown(1), true).ok);
    EXPECT_TRUE(store.Remove(shown(2), false).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Used, Disp FROM Oil ORDER BY Code")),
        (QStringList { QStringLiteral("1|0|1"), QStringLiteral("2|0|0") }));
    // Code 9 has no row, so its stamp matches nothing and the call reports changedElsewhere
    // instead of ok.
    EXPECT_TRUE(store.Remove(shown(9), true).changedElsewhere);

    EXPECT_TRUE(store.Restore(shown(2)).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT Used, Disp FROM Oil WHERE Code = 2")),
        QStringList { QStringLiteral("1|1") });
    EXPECT_TRUE(store.Restore(shown(9)).changedElsewhere);

    // shown(2) is taken after the restore, so the stamp matches the row as it stands.
    EXPECT_TRUE(store.DeleteForGood(shown(2)).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Oil")), QStringList { QStringLiteral("1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Section, OCode FROM Trade ORDER BY Code")),
        (QStringList { QStringLiteral("1|2|1"), QStringLiteral("2|2|2"), QStringLiteral("3|1|2") }))
        << "its opening row and its ledger line stay";
    // A second delete of the same code finds no row and is reported as changed elsewhere.
    EXPECT_TRUE(store.DeleteForGood(shown(2)).changedElsewhere);
    // The code stays taken by the rows left in the ledger.
    EXPECT_EQ(store.SaveNew(input(QStringLiteral("새기름"))).code, 3);
}

TEST_F(OilStoreTest, AnOilDeletedForGoodLeavesItsOpeningRowAndItsCodeToNoNewOil)
{
    // The highest code in the file is the deleted oil's, and only its opening row holds it.
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Used, Disp) VALUES (1, '등유', 1, 1), (5, '폐유', 0, 0)"),
        QStringLiteral("INSERT INTO Trade (Code, Section, OCode, OilName, Quantity, DealDate) VALUES "
                       "(1, 2, 1, '등유', 10, '2026-01-01'), (2, 2, 5, '폐유', 30, '2026-01-01')") });
    OilStore store(ActiveDB);
    // Oil 5 was already removed, with Used and Disp 0, before it is deleted for good.
    ASSERT_TRUE(store.DeleteForGood(shown(5)).ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code FROM Oil")), QStringList { QStringLiteral("1") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Section, OCode, OilName, Quantity FROM Trade ORDER BY Code")),
        (QStringList { QStringLiteral("1|2|1|등유|10"), QStringLiteral("2|2|5|폐유|30") }));

    const StoreResult added = store.SaveNew(input(QStringLiteral("경유")));
    ASSERT_TRUE(added.ok) << added.error.toStdString();
    // Oil's highest code is now 1, but opening row 2 still holds OCode 5, so the new oil takes 6.
    EXPECT_EQ(added.code, 6) << "not the code of the opening row left behind";
    // The opening row left behind is neither reused nor changed by the new oil.
    EXPECT_EQ(rows(QStringLiteral("SELECT OCode, Quantity FROM Trade WHERE OCode = 5")),
        QStringList { QStringLiteral("5|30") });
}

TEST_F(OilStoreTest, PrevInitStockRoundsHalvesToEven)
{
    // One Trade row per oil code: two halves, a Null, a Section 1 line only, and a negative half.
    exec({ QStringLiteral(
        "INSERT INTO Trade (Code, Section, OCode, Quantity) VALUES (1, 2, 1, 10.5), (2, 2, 2, 11.5), "
        "(3, 2, 3, NULL), (4, 1, 4, 99), (5, 2, 5, -2.5)") });
    struct Case
    {
        const char* code;
        qint32 quantity;
    };
    // 10.5 and 11.5 round to their even neighbours 10 and 12, and -2.5 rounds to -2. Each of these
    // gives 0: a Null quantity, a code with only a Section 1 row (4), a code with no row (6), and
    // a non-number ("x").
    const Case cases[]
        = { { "1", 10 }, { "2", 12 }, { "3", 0 }, { "4", 0 }, { "5", -2 }, { "6", 0 }, { "x", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(PrevInitStock(QString::fromUtf8(c.code)), c.quantity) << c.code;
}

TEST_F(OilStoreTest, QuickAddMovesARevivedOilsStockByTheChangeOfItsOpeningQuantity)
{
    // Oil 4 is removed (Used 0), with stock 40 and an opening row of 100.
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES (4, '등유', 1, "
                          "1, 40, 0, 1)"),
        QStringLiteral(
            "INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES (1, 2, 4, '등유', 100)") });
    OilStore store(ActiveDB);
    // Unlike SaveNew and Modify, QuickAdd does not store the typed stock 999. It moves the stock
    // by the change in the opening quantity.
    const StoreResult revived = store.QuickAdd(input(QStringLiteral(" 등유"), QStringLiteral("1000"),
        QStringLiteral("1100"), QStringLiteral("999"), QStringLiteral("150")));
    ASSERT_TRUE(revived.ok) << revived.error.toStdString();
    EXPECT_EQ(revived.code, 4);
    // Opening goes from 100 to 150, which is 50 more litres. Added to the 40 in stock, that gives
    // 90.
    EXPECT_EQ(oils(), QStringList { QStringLiteral("4|등유|1000|1100|90|1|1") }) << "150 + 40 - 100";
    EXPECT_EQ(rows(QStringLiteral("SELECT Quantity FROM Trade WHERE OCode = 4")),
        QStringList { QStringLiteral("150") });

    // A new name: its stock is the opening quantity.
    const StoreResult added
        = store.QuickAdd(input(QStringLiteral("경유"), {}, {}, {}, QStringLiteral("1,250")));
    ASSERT_TRUE(added.ok);
    // Oil's highest code is 4, so the new oil takes 5. Its opening row takes Trade code 2, after
    // the existing 1.
    EXPECT_EQ(added.code, 5);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Stock FROM Oil WHERE Code = 5")), QStringList { QStringLiteral("1250") });
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Quantity FROM Trade WHERE OCode = 5")),
        QStringList { QStringLiteral("2|1250") });
}

} // namespace

} // namespace oil_store_test
