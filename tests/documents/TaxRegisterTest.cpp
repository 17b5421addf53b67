// The tax-invoice register: the VAT split, serials per deal month, recording and deleting an invoice
// with the marks on exactly its own ledger rows, both files changed together or not at all, and the
// register's balance with the ledger over random sequences of work.
#include "TaxFixture.h"

#include "platform/text/Format.h"

#include <random>

namespace tax_register_test {

namespace {

// One row of the VAT table: an amount given in 64 bits so that values just outside the 32-bit
// range can be tried, the mode, and the expected split, where no value means the split must be
// refused.
struct VatCase
{
    qint64 amount;
    VatMode mode;
    std::optional<std::array<qint32, 3>> expected; // supply, tax, total
};

// Used only to label the trace of a failing case; any mode other than the first two prints as
// exempt.
const char* modeName(VatMode m)
{
    return m == VatMode::Included ? "included" : m == VatMode::OnTop ? "on top" : "exempt";
}

} // namespace

// The cases probe the halving rule at its edges. Included 10000 gives 10000 / 1.1 = 9090.9, so the
// supply rounds to 9091 and the tax is 909. On top 105 gives a tax of 10.5, which rounds to the
// even 10, while 115 gives 11.5, which rounds to 12.
TEST(SplitVatTest, TableOfTheThreeModes)
{
    using A = std::array<qint32, 3>;
    // Both limits of qint32 are held as qint64 so that max + 1 and min - 1 can be formed without
    // wrapping; min carries LL for the same reason.
    const qint64 max = 2147483647, min = -2147483648LL;
    // On top 1952257861 adds a tax of 195225786 and totals exactly 2147483647. One more gives the
    // same tax but a total of 2147483648, which no longer fits, so that case and max on top are
    // refused.
    const VatCase cases[] = {
        { 11000, VatMode::Included, A { 10000, 1000, 11000 } },
        { 11, VatMode::Included, A { 10, 1, 11 } },
        { 1, VatMode::Included, A { 1, 0, 1 } },
        { 105, VatMode::Included, A { 95, 10, 105 } },
        { 115, VatMode::Included, A { 105, 10, 115 } },
        { 10000, VatMode::Included, A { 9091, 909, 10000 } },
        { 25, VatMode::Included, A { 23, 2, 25 } },
        { 35, VatMode::Included, A { 32, 3, 35 } },
        { 0, VatMode::Included, A { 0, 0, 0 } },
        { -11, VatMode::Included, A { -10, -1, -11 } },
        { -1, VatMode::Included, A { -1, 0, -1 } },
        { max, VatMode::Included, A { 1952257861, 195225786, 2147483647 } },
        { min, VatMode::Included, A { -1952257862, -195225786, -2147483647 - 1 } },
        { 11000, VatMode::OnTop, A { 11000, 1100, 12100 } },
        { 11, VatMode::OnTop, A { 11, 1, 12 } },
        { 1, VatMode::OnTop, A { 1, 0, 1 } },
        { 105, VatMode::OnTop, A { 105, 10, 115 } },
        { 115, VatMode::OnTop, A { 115, 12, 127 } },
        { 25, VatMode::OnTop, A { 25, 2, 27 } },
        { 35, VatMode::OnTop, A { 35, 4, 39 } },
        { 0, VatMode::OnTop, A { 0, 0, 0 } },
        { -105, VatMode::OnTop, A { -105, -10, -115 } },
        { -115, VatMode::OnTop, A { -115, -12, -127 } },
        { 1952257861, VatMode::OnTop, A { 1952257861, 195225786, 2147483647 } },
        { 1952257862, VatMode::OnTop, std::nullopt },
        { max, VatMode::OnTop, std::nullopt },
        { 11000, VatMode::Exempt, A { 11000, 0, 11000 } },
        { -35, VatMode::Exempt, A { -35, 0, -35 } },
        { max, VatMode::Exempt, A { 2147483647, 0, 2147483647 } },
        { max + 1, VatMode::Exempt, std::nullopt },
        { max + 1, VatMode::Included, std::nullopt },
        { min - 1, VatMode::Included, std::nullopt },
    };
    for (const VatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " " << modeName(c.mode));
        const auto split = SplitVat(c.amount, c.mode);
        // Asserting that both sides agree on refusal first keeps the dereference of expected below
        // from touching an empty optional.
        ASSERT_EQ(c.expected.has_value(), split.has_value());
        if (!split) continue;
        EXPECT_EQ((*c.expected)[0], split->supply);
        EXPECT_EQ((*c.expected)[1], split->tax);
        EXPECT_EQ((*c.expected)[2], split->total);
    }
}

// The whole-number split gives what the decimal computation (amount / 1.1, amount x 0.1, halves to
// even) gives, over a run of amounts that holds every remainder many times.
TEST(SplitVatTest, AgreesWithTheDecimalRuleOverARangeOfAmounts)
{
    // A step of 7 shares no factor with 10 or 11, so over 8572 amounts every remainder of either
    // divisor recurs many times, negatives included.
    for (qint64 a = -30000; a <= 30000; a += 7) {
        const auto in = SplitVat(a, VatMode::Included);
        const auto top = SplitVat(a, VatMode::OnTop);
        ASSERT_TRUE(in && top);
        ASSERT_EQ(text::roundHalfEven(double(a) / 1.1), in->supply) << a;
        ASSERT_EQ(text::roundHalfEven(double(a) * 0.1), top->tax) << a;
        // The sum is formed in 64 bits, so an included split must give back the amount exactly,
        // with no wrap hiding a mismatch.
        ASSERT_EQ(a, qint64(in->supply) + in->tax);
    }
}

// An empty subclass, so that the register tests get a suite name of their own while sharing the
// fixture's files and helpers.
class TaxRegisterTest : public TaxFixture
{
};

TEST_F(TaxRegisterTest, SerialsRunPerDealMonthAcrossBothOrigins)
{
    struct Case
    {
        const char* existing; // serials already in the register, manual rows
        const char* year;
        const char* month;
        const char* next; // "" = refused
    };
    // A serial is year and month in four digits, a dash and three digits. Another month's serial
    // does not count. The next number follows the highest one, so after 001 and 009 comes 010, not
    // 002. A new month starts again at 001, and 999 leaves no room.
    const Case cases[] = {
        { "", "2026", "03", "2603-001" },
        { "2602-005", "2026", "03", "2603-001" },
        { "2603-001 2603-009", "2026", "03", "2603-010" },
        { "2603-003", "2026", "03", "2603-004" },
        { "0912-041", "2009", "12", "0912-042" },
        { "0912-041", "2010", "01", "1001-001" },
        { "2603-998", "2026", "03", "2603-999" },
        { "2603-999", "2026", "03", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        // The register is emptied before each case so that no earlier case's serials carry over.
        execTax({ QStringLiteral("DELETE FROM 세금계산서") });
        // SkipEmptyParts makes the empty list insert nothing, which is how the first case starts
        // from a bare register.
        for (const QString& s : QString::fromUtf8(c.existing).split(u' ', Qt::SkipEmptyParts))
            execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, "
                                     "SaleKum, VatKum, SumKum, DealList) VALUES (1, '%1', '2026-03-01', '2026-03-01', 1, "
                                     "'가나상회', 10, 1, 11, '등유')")
                          .arg(s) });
        // A refusal becomes an empty string, so that it compares equal to the "" that marks a
        // refused case.
        const auto next = reg->NextTaxSerial(QString::fromUtf8(c.year), QString::fromUtf8(c.month));
        EXPECT_EQ(QString::fromUtf8(c.next), next.value_or(QString()));
    }
}

// The hand-entered 2603-003 sets the floor, so the two ledger invoices take 004 and 005. Once 005,
// the highest, is gone, the next serial is 005 again.
TEST_F(TaxRegisterTest, ALedgerInvoiceFollowsAManualOneAndTheHighestSerialIsReissuedAfterItsDeletion)
{
    execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                             "VatKum, SumKum, DealList) VALUES (1, '2603-003', '2026-03-10', '2026-03-10', 2, '도매상', "
                             "10, 1, 11, '경유')") });
    const auto c = march(TaxGrouping::ByPeriod);
    const auto list = candidates(c);
    QString first, second;
    ASSERT_TRUE(record(c, *find(list, 1), &first));
    ASSERT_TRUE(record(c, *find(list, 2), &second));
    EXPECT_EQ("2603-004", first);
    EXPECT_EQ("2603-005", second);

    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, second)));
    QString again;
    // The candidates are read afresh, because buyer 2's rows reopen only with the deletion.
    ASSERT_TRUE(record(c, *find(candidates(c), 2), &again));
    EXPECT_EQ("2603-005", again);
}

TEST_F(TaxRegisterTest, TheThousandthSerialOfAMonthIsRefusedAndNothingChanges)
{
    execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, "
                             "VatKum, SumKum, DealList) VALUES (1, '2603-999', '2026-03-10', '2026-03-10', 2, '도매상', "
                             "10, 1, 11, '경유')") });
    // A snapshot of both files, compared afterwards to show that the refused recording wrote
    // nothing anywhere.
    const QStringList before = registerRows() + everything();
    const auto c = march(TaxGrouping::ByPeriod);
    EXPECT_FALSE(record(c, *find(candidates(c), 1)));
    EXPECT_EQ(before, registerRows() + everything());
}

// The period ends on its last day; reservations not yet delivered are no candidates.
TEST_F(TaxRegisterTest, CandidatesSumTheOpenSalesOfThePeriodOnly)
{
    // One sale falls the day after March ends and one the day before it begins, so neither may
    // join the March candidates.
    addSale(1, QStringLiteral("가나상회"), 1, QStringLiteral("등유"), 7, 1000, QStringLiteral("2026-04-01"));
    addSale(1, QStringLiteral("가나상회"), 1, QStringLiteral("등유"), 3, 1000, QStringLiteral("2026-02-28"));
    const auto list = candidates(march(TaxGrouping::ByPeriod));
    ASSERT_EQ(4, list.size()); // buyers 1, 2, 4 and 99, by code
    EXPECT_EQ(1, list[0].cuCode);
    EXPECT_EQ(110000, list[0].amount); // 10,500 less its 500 discount, and 100,000
    EXPECT_EQ(2, list[0].rows);
    EXPECT_EQ("등유외 1건", CandidateItemText(list[0], TaxGrouping::ByPeriod));
    const TaxCandidate* four = find(list, 4);
    ASSERT_TRUE(four);
    EXPECT_EQ(3000, four->amount);
    EXPECT_EQ(1, four->rows);

    // By month over February and March, the February sale of 3 × 1000 becomes its own candidate,
    // listed ahead of March.
    const auto byMonth = candidates({ TaxGrouping::ByMonth, QStringLiteral("2026-02-01"), QStringLiteral("2026-03-31"), 0 });
    ASSERT_GE(byMonth.size(), 2);
    EXPECT_EQ("2026-02", byMonth[0].month);
    EXPECT_EQ(3000, byMonth[0].amount);
    EXPECT_EQ("2026-03", byMonth[1].month);

    // The fourth condition, 2 here, narrows the list to a single buyer's candidate.
    const auto oilTwo = candidates(march(TaxGrouping::ByUnitPrice, 2));
    ASSERT_EQ(1, oilTwo.size());
    EXPECT_EQ(2, oilTwo[0].cuCode);
    EXPECT_DOUBLE_EQ(11.5, oilTwo[0].quantity);
    EXPECT_DOUBLE_EQ(1300, oilTwo[0].cost.toDouble());
}

TEST_F(TaxRegisterTest, AnInvoiceMarksExactlyItsOwnRowsAndItsDeletionReopensExactlyThose)
{
    // The April code is kept to show later that this row was never marked by a March invoice.
    const int april = addSale(1, QStringLiteral("가나상회"), 1, QStringLiteral("등유"), 7, 1000, QStringLiteral("2026-04-01"));
    const int dearer = addSale(1, QStringLiteral("가나상회"), 1, QStringLiteral("등유"), 2, 1100, QStringLiteral("2026-03-10"));
    const auto c = march(TaxGrouping::ByUnitPrice);
    const auto list = candidates(c);
    QString cheap, dear;
    // Under grouping by unit price, buyer 1 has one candidate at 1000 and one at 1100, and each is
    // recorded as a separate invoice.
    ASSERT_TRUE(record(c, *find(list, 1, 1000.0), &cheap));
    EXPECT_EQ("1,2", marked());
    ASSERT_TRUE(record(c, *find(list, 1, 1100.0), &dear));
    EXPECT_EQ(QStringLiteral("1,2,%1").arg(dearer), marked());
    // The stored invoice records DealSeq 0, its unit price, the period's bounds and two link rows,
    // one for each row it marked.
    EXPECT_EQ(QStringList { QStringLiteral("2603-001|0|1|110.5|1000|2026-03-01|2026-04-01|2") },
        rowsOf(taxPath, QStringLiteral("SELECT SeqNum, DealSeq, CuCode, Quant, Cost, StartDate, EndDate, "
                                       "(SELECT count(*) FROM TaxLink l WHERE l.SeqNum = t.SeqNum) "
                                       "FROM 세금계산서 t WHERE SeqNum = '2603-001'")));

    // The Part's rule would reopen every row of the buyer's period at any price, and April 1st.
    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, cheap)));
    // Only the rows linked to the cheap invoice reopen; the dearer invoice's row stays marked.
    EXPECT_EQ(QString::number(dearer), marked());
    EXPECT_EQ("0", rows(QStringLiteral("SELECT Tax FROM Trade WHERE Code = %1").arg(april)).value(0));
    EXPECT_EQ(QStringList { dear }, rowsOf(taxPath, QStringLiteral("SELECT SeqNum FROM 세금계산서")));
    EXPECT_EQ(QStringList { QStringLiteral("1") }, rowsOf(taxPath, QStringLiteral("SELECT count(*) FROM TaxLink")));

    // Deleting a serial the register no longer holds changes nothing.
    EXPECT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, cheap)));
    // The repeated deletion is reported as done, yet it leaves the marks untouched.
    EXPECT_EQ(QString::number(dearer), marked());
}

TEST_F(TaxRegisterTest, AnInvoiceIsUnmarkedInTheYearFileItMarkedWhateverYearIsOpen)
{
    // Grouping by month stores the deal date as the first day of the month, as the next check
    // shows.
    const auto c = march(TaxGrouping::ByMonth);
    QString serial;
    ASSERT_TRUE(record(c, *find(candidates(c), 1), &serial));
    EXPECT_EQ("2026-03-01", rowsOf(taxPath, QStringLiteral("SELECT DealDate FROM 세금계산서")).value(0));
    // The 2026 file's path is kept before another year's ledger is opened, so it can still be
    // queried once the deletion is done.
    const QString ledger2026 = yearPath;
    freshLedger(QStringLiteral("OIL2025.MDB"));
    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, serial)));
    EXPECT_EQ(QStringList { QStringLiteral("0") }, rowsOf(ledger2026, QStringLiteral("SELECT count(*) FROM Trade WHERE Tax = 1")));
}

TEST_F(TaxRegisterTest, AnOlderInvoiceWithoutRememberedRowsReopensTheRowsOfItsConditions)
{
    // Rows 1, 2 and 4 are marked by hand, and the invoice gets no link rows. Its deletion must
    // therefore reopen the rows matching its buyer, period, price and oil, which leaves buyer 4's
    // row marked.
    exec({ QStringLiteral("UPDATE Trade SET Tax = 1 WHERE Code IN (1, 2, 4)") });
    execTax({ QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, "
                             "SumKum, DealList, Cost, Quant, OCode, StartDate, EndDate) VALUES (0, '2603-001', "
                             "'2026-03-20', '2026-03-01', 1, '가나상회', 100455, 10045, 110500, '등유외 1건', 0, 0, 0, "
                             "'2026-03-01', '2026-04-01')"),
        QStringLiteral("INSERT INTO 세금계산서 (DealSeq, SeqNum, IssueDate, DealDate, CuCode, CuName, SaleKum, VatKum, "
                       "SumKum, DealList) VALUES (1, '2603-002', '2026-03-20', '2026-03-01', 2, '도매상', 10, 1, 11, '경유')") });
    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, QStringLiteral("2603-001"))));
    EXPECT_EQ("4", marked());
    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, QStringLiteral("2603-002")))); // manual: unmarks nothing
    EXPECT_EQ("4", marked());
    EXPECT_TRUE(rowsOf(taxPath, QStringLiteral("SELECT * FROM 세금계산서")).isEmpty());
}

TEST_F(TaxRegisterTest, AnInvoiceWhoseRowsChangedSinceTheListWasReadIsRefused)
{
    const auto c = march(TaxGrouping::ByPeriod);
    const auto list = candidates(c);
    // The price of row 2 changes after the list was read, so buyer 1's candidate amount no longer
    // matches the ledger, and the recording must be refused.
    exec({ QStringLiteral("UPDATE Trade SET SaleUnit = 20000, SaleAll = 20000 - ifnull(DC, 0) WHERE Code = 2") });
    const QStringList before = registerRows() + everything();
    EXPECT_FALSE(record(c, *find(list, 1)));
    EXPECT_EQ(before, registerRows() + everything());
}

TEST_F(TaxRegisterTest, NamesAreCutToTheRegistersWidthsAndAnEmptyNameIsRefused)
{
    const auto c = march(TaxGrouping::ByPeriod);
    TaxCandidate t = *find(candidates(c), 1);
    TaxInvoice inv;
    inv.IssueDate = QStringLiteral("2026-03-20");
    inv.DealDate = QStringLiteral("2026-03");
    inv.CuCode = 1;
    // 45 and 55 characters, five over the register's widths of 40 and 50, which the check below
    // expects to see cut.
    inv.CuName = QString(45, QChar(u'가'));
    inv.DealList = QString(55, QChar(u'유'));
    inv.SumKum = 110500;
    ASSERT_TRUE(reg->RecordTaxInvoice(inv, TaxSource { ActiveDB->path(), c, t }));
    EXPECT_EQ(QStringLiteral("40|50"),
        rowsOf(taxPath, QStringLiteral("SELECT length(CuName), length(DealList) FROM 세금계산서")).value(0));

    t = *find(candidates(c), 2);
    inv.CuCode = 2;
    // An empty buyer name must be refused before either file changes.
    inv.CuName.clear();
    const QStringList before = registerRows() + everything();
    EXPECT_FALSE(reg->RecordTaxInvoice(inv, TaxSource { ActiveDB->path(), c, t }));
    EXPECT_EQ(before, registerRows() + everything());
}

// A failure in either file after the other was written leaves both as they were.
TEST_F(TaxRegisterTest, RecordingAndDeletingChangeBothFilesOrNeither)
{
    const auto c = march(TaxGrouping::ByPeriod);
    QString serial;
    ASSERT_TRUE(record(c, *find(candidates(c), 1), &serial));

    // The trigger makes the ledger's marking fail after the register's row could already have been
    // written; the comparison shows that the row was undone as well.
    exec({ QStringLiteral("CREATE TRIGGER refuse_mark BEFORE UPDATE OF Tax ON Trade WHEN NEW.Tax = 1 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END") });
    QStringList before = registerRows() + everything();
    EXPECT_FALSE(record(c, *find(candidates(c), 2)));
    EXPECT_EQ(before, registerRows() + everything());

    // The register's delete now fails after the ledger could have been unmarked, and the marks
    // "1,2" must survive.
    execTax({ QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON 세금계산서 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END") });
    EXPECT_FALSE(reg->DeleteTaxInvoice(listedInvoice(*reg, serial)));
    EXPECT_EQ(before, registerRows() + everything());
    EXPECT_EQ("1,2", marked());

    // Neither file is left attached or locked: the next operation goes through.
    execTax({ QStringLiteral("DROP TRIGGER refuse_delete") });
    // Once the trigger is dropped, the same deletion succeeds and clears every mark.
    EXPECT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, serial)));
    EXPECT_EQ("", marked());
}

// Whatever is issued, deleted or sold, tax included: the open candidates and the invoices from the
// ledger together hold every delivered sale once, and every marked row belongs to one invoice.
TEST_F(TaxRegisterTest, RegisterAndLedgerStayInBalanceOverRandomWork)
{
    // Dates on both sides of the month edges, so that random periods cut through sales at their
    // bounds.
    const QString dates[] = { QStringLiteral("2026-01-15"), QStringLiteral("2026-02-28"), QStringLiteral("2026-03-01"),
        QStringLiteral("2026-03-31"), QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30") };
    const double prices[] = { 1000, 1100, 1234.56 };
    // Indexed by buyer code 1 to 4; index 0 is never picked.
    const QString names[] = { QString(), QStringLiteral("가나상회"), QStringLiteral("도매상"), QString(), QStringLiteral("잔액없음") };
    // Fixed seeds make every failing sequence repeatable.
    for (unsigned seed : { 1u, 2u, 3u, 4u, 5u }) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        for (int step = 0; step < 40; ++step) {
            // Three draws in ten add a sale, five issue invoices and two delete one.
            const int what = pick(10);
            if (what < 3) {
                const int cu = 1 + pick(4);
                const int oil = 1 + pick(3);
                addSale(cu, names[cu], oil, QStringLiteral("유%1").arg(oil), 1 + pick(300) / 4.0, prices[pick(3)],
                    dates[pick(6)], pick(8) == 0);
            } else if (what < 8) {
                const QString from = dates[pick(6)], to = dates[pick(6)];
                // ISO dates order correctly as text, so min and max give a well-formed period. One
                // draw in three also narrows the candidates by the fourth condition, 1 to 3.
                const CandidateConditions c { TaxGrouping(pick(3)), std::min(from, to), std::max(from, to),
                    pick(3) == 0 ? 1 + pick(3) : 0 };
                const auto list = candidates(c);
                for (const TaxCandidate& t : list) {
                    // Each listed candidate is issued with a chance of one half; none of them may
                    // be refused.
                    if (pick(2) == 0) {
                        ASSERT_TRUE(record(c, t)) << reg->lastError().description.toStdString();
                    }
                }
            } else {
                const QStringList serials = rowsOf(taxPath, QStringLiteral("SELECT SeqNum FROM 세금계산서"));
                if (!serials.isEmpty()) {
                    ASSERT_TRUE(reg->DeleteTaxInvoice(listedInvoice(*reg, serials[pick(int(serials.size()))])));
                }
            }
            qint64 open = 0;
            for (const TaxCandidate& t :
                candidates({ TaxGrouping::ByPeriod, QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"), 0 }))
                open += t.amount;
            // Only ledger invoices, DealSeq 0, are counted. SQLite's total() gives 0.0 rather than
            // NULL for an empty register.
            const qint64 issued = rowsOf(taxPath, QStringLiteral("SELECT total(SumKum) FROM 세금계산서 WHERE DealSeq = 0"))
                                      .value(0)
                                      .toDouble();
            const qint64 sales
                = rows(QStringLiteral("SELECT total(SaleUnit - DC) FROM Trade WHERE Section = 1 AND Reserve = 0")).value(0).toDouble();
            // Every delivered sale is either still open or covered by an issued invoice, never
            // both and never neither.
            ASSERT_EQ(sales, open + issued) << "step " << step;
            // Every marked row is remembered once, by an invoice the register holds.
            const QStringList links = rowsOf(taxPath,
                QStringLiteral("SELECT ifnull(group_concat(Code), '') FROM (SELECT l.Code FROM TaxLink l JOIN 세금계산서 t "
                               "ON t.SeqNum = l.SeqNum ORDER BY l.Code)"));
            // ifnull turns "no links" into the empty string that marked() gives when no row is
            // marked.
            ASSERT_EQ(marked(), links.value(0)) << "step " << step;
        }
        // The extra sales and all marks are removed, and the register is emptied next, so each
        // seed starts from the fixture's own rows.
        exec({ QStringLiteral("DELETE FROM Trade WHERE Code > 11"), QStringLiteral("UPDATE Trade SET Tax = 0") });
        execTax({ QStringLiteral("DELETE FROM 세금계산서"), QStringLiteral("DELETE FROM TaxLink") });
    }
}

} // namespace tax_register_test
