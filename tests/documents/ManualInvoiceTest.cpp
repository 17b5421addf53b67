// Invoices entered by hand: the typed total split as an amount holding its tax, and one save written
// as a whole with consecutive serials shared with the invoices from the ledger.
#include "TaxFixture.h"

#include "documents/ManualInvoice.h"

namespace manual_invoice_test {

namespace {

// One typed total with the error SplitManualTotal must report and, when there is none, the supply,
// tax and total it must split into; the split fields are not read for error cases.
struct ManualCase
{
    const char* typed;
    ManualTotalError error;
    qint32 supply, vat, total;
};

} // namespace

TEST(SplitVatTest, ManualTotalsSplitAsTaxIncluded)
{
    using E = ManualTotalError;
    // The expected splits take the tax as the total divided by 11, rounded to the nearest won, and
    // the supply as the rest: 10000 gives 909.09, so 909 and 9091; 105 gives 9.55, so 10 and 95.
    // Every qint32 value is accepted, and one past either end is OutOfRange. Spaces around the
    // number are trimmed, and commas are accepted only as whole thousands groups.
    const ManualCase cases[] = {
        { "11000", E::None, 10000, 1000, 11000 },
        { "11,000", E::None, 10000, 1000, 11000 },
        { "11", E::None, 10, 1, 11 },
        { "1", E::None, 1, 0, 1 },
        // A tenth of the total would drop 4 altogether and put 2.5 of tax on 25.
        { "4", E::None, 4, 0, 4 },
        { "105", E::None, 95, 10, 105 },
        { "115", E::None, 105, 10, 115 },
        { "10000", E::None, 9091, 909, 10000 },
        { "25", E::None, 23, 2, 25 },
        { "35", E::None, 32, 3, 35 },
        { "0", E::None, 0, 0, 0 },
        { " 110 ", E::None, 100, 10, 110 },
        { "-11", E::None, -10, -1, -11 },
        { "-1", E::None, -1, 0, -1 },
        { "-11,000", E::None, -10000, -1000, -11000 },
        { "2147483647", E::None, 1952257861, 195225786, 2147483647 },
        { "2,147,483,647", E::None, 1952257861, 195225786, 2147483647 },
        { "-2147483648", E::None, -1952257862, -195225786, -2147483647 - 1 },
        { "2147483648", E::OutOfRange, 0, 0, 0 },
        { "-2147483649", E::OutOfRange, 0, 0, 0 },
        { "99999999999999999999", E::OutOfRange, 0, 0, 0 },
        { "", E::Empty, 0, 0, 0 },
        { "   ", E::Empty, 0, 0, 0 },
        { "abc", E::NotNumber, 0, 0, 0 },
        { "1.5", E::NotNumber, 0, 0, 0 },
        { "1E3", E::NotNumber, 0, 0, 0 },
        { "1,00", E::NotNumber, 0, 0, 0 },
        { "--5", E::NotNumber, 0, 0, 0 },
        { "１２", E::NotNumber, 0, 0, 0 },
    };
    for (const ManualCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const ManualTotal t = SplitManualTotal(QString::fromUtf8(c.typed));
        // An error code that does not match ends the test here, so no split field is compared
        // against a result that failed.
        ASSERT_EQ(int(c.error), int(t.error));
        // Every error must come with a message, and a successful split must come with none.
        EXPECT_EQ(c.error == E::None, ManualTotalMessage(t.error).isEmpty());
        if (c.error != E::None) continue;
        EXPECT_EQ(c.supply, t.split.supply);
        EXPECT_EQ(c.vat, t.split.tax);
        EXPECT_EQ(c.total, t.split.total);
    }
}

class ManualInvoiceTest : public TaxFixture
{
protected:
    // Each save uses issue date 2026-03-20 and customer code 1. The dao::Error detail is dropped,
    // so a test sees only whether the save succeeded.
    bool save(const QList<ManualLine>& lines, QStringList* serials = nullptr, const QString& name = QStringLiteral("가나상회"),
        const QString& dealDate = QStringLiteral("2026-03-15"))
    {
        dao::Error e;
        return SaveManualInvoices(*reg, QStringLiteral("2026-03-20"), dealDate, 1, name, lines, serials, &e);
    }
};

TEST_F(ManualInvoiceTest, OneSaveTakesConsecutiveSerialsThatTheLedgerInvoicesContinue)
{
    QStringList serials;
    ASSERT_TRUE(save({ { 10000, 1000, 11000, QStringLiteral("등유") }, { 23, 2, 25, QStringLiteral("경유") },
                         { 0, 0, 0, QStringLiteral("운반비") } },
        &serials));
    // The serials follow the deal date's year and month with a three-digit counter. All three
    // lines of one save, including the zero line, get serials one after another.
    EXPECT_EQ(QStringList({ "2603-001", "2603-002", "2603-003" }), serials);
    // Manual rows carry no period, oil or unit price: deleting one reopens no ledger row.
    EXPECT_EQ(QStringList({ "1|2603-001|2026-03-20|2026-03-15|1|가나상회|10000|1000|11000|등유|<null>|<null>|<null>|<null>|<null>",
                  "1|2603-002|2026-03-20|2026-03-15|1|가나상회|23|2|25|경유|<null>|<null>|<null>|<null>|<null>",
                  "1|2603-003|2026-03-20|2026-03-15|1|가나상회|0|0|0|운반비|<null>|<null>|<null>|<null>|<null>" }),
        rowsOf(taxPath, QStringLiteral("SELECT * FROM 세금계산서 ORDER BY SeqNum")));

    const auto c = march(TaxGrouping::ByPeriod);
    QString ledger;
    // A ledger invoice recorded after the manual save continues the same month's counter at 004.
    // The next manual save then continues at 005, so the two paths share one sequence.
    ASSERT_TRUE(record(c, *find(candidates(c), 1), &ledger));
    EXPECT_EQ("2603-004", ledger);
    ASSERT_TRUE(save({ { 10, 1, 11, QStringLiteral("등유") } }, &serials));
    EXPECT_EQ(QStringList({ "2603-005" }), serials);
    // A deal month of its own, given as a month, starts at 001 on the month's first day.
    ASSERT_TRUE(save({ { 10, 1, 11, QStringLiteral("등유") } }, &serials, QStringLiteral("가나상회"), QStringLiteral("2026-04")));
    // The serial follows the deal month even though the issue date stays in March.
    EXPECT_EQ(QStringList({ "2604-001" }), serials);
    EXPECT_EQ(QStringList({ "2026-04-01" }), rowsOf(taxPath, QStringLiteral("SELECT DealDate FROM 세금계산서 WHERE SeqNum = '2604-001'")));
}

TEST_F(ManualInvoiceTest, AFailingLineLeavesTheRegisterAsItWas)
{
    // The engine refuses the second line of the save.
    execTax({ QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 세금계산서 WHEN NEW.SeqNum = '2603-002' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END") });
    const QStringList before = registerRows();
    QStringList serials;
    // The trigger refuses only the second line, but the first line's insert must not remain
    // either. The save fails as a whole and reports no serials.
    EXPECT_FALSE(save({ { 10, 1, 11, QStringLiteral("등유") }, { 20, 2, 22, QStringLiteral("경유") } }, &serials));
    EXPECT_TRUE(serials.isEmpty());
    EXPECT_EQ(before, registerRows());

    // Refused before anything is written: no date, no name, no line, a line without item, no serial left.
    EXPECT_FALSE(save({ { 10, 1, 11, QStringLiteral("등유") } }, nullptr, QStringLiteral("가나상회"), QStringLiteral("2026-02-30")));
    // A name made only of spaces counts as no name.
    EXPECT_FALSE(save({ { 10, 1, 11, QStringLiteral("등유") } }, nullptr, QStringLiteral("  ")));
    EXPECT_FALSE(save({}));
    EXPECT_FALSE(save({ { 10, 1, 11, QStringLiteral("등유") }, { 10, 1, 11, QString() } }));
    // Once 2605-999 is taken, a May deal date has no next serial, so the save below is refused.
    // The comparison with the full register then shows that nothing was written.
    execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, "
                             "SumKum, DealList) VALUES (1, '2605-999', '2026-05-01', '2026-05-01', 1, '가나상회', 10, 1, 11, '등유')") });
    const QStringList full = registerRows();
    EXPECT_FALSE(save({ { 10, 1, 11, QStringLiteral("등유") } }, nullptr, QStringLiteral("가나상회"), QStringLiteral("2026-05-31")));
    EXPECT_EQ(full, registerRows());
}

TEST_F(ManualInvoiceTest, NamesLongerThanTheRegisterHoldsAreCut)
{
    const QString name = QString(45, QChar(u'가'));
    const QString item = QString(60, QChar(u'x'));
    ASSERT_TRUE(save({ { 10, 1, 11, item } }, nullptr, name));
    // The register keeps 40 characters of the customer name and 50 of the item. Each Hangul
    // syllable counts as one character, and the rest of the text is dropped rather than refused.
    EXPECT_EQ(QStringList({ QString(40, QChar(u'가')) + QLatin1Char('|') + QString(50, QChar(u'x')) }),
        rowsOf(taxPath, QStringLiteral("SELECT CuName, DealList FROM 세금계산서")));
}

} // namespace manual_invoice_test
