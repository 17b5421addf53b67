// Values an older or converted year file holds in forms the program never writes: the start-up puts
// the plain ones in the program's form once, names the others, and from then on every reader takes
// one stored value as one number.
#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/DateBoxes.h"
#include "core/GridHelpers.h"
#include "core/Global.h"
#include "core/SchemaUpgrade.h"
#include "core/StoredValues.h"
#include "customers/BalanceCheck.h"
#include "customers/FrmClient.h"
#include "documents/FrmDealList.h"
#include "documents/TaxCandidates.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerQueries.h"
#include "ledger/SummaryTotals.h"
#include "ledger/YearEnd.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/text/TypedFigure.h"
#include "platform/ui/Forms.h"
#include "reports/AmountList.h"
#include "reports/DealDateList.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/FaultVfs.h"
#include "support/ReadOnlyFile.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace stored_values_test {

namespace {

class StoredValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        shell::setToday(QDate(2026, 3, 14));
        ASSERT_TRUE(app.copyTemplate());
        settings::setValue(QStringLiteral("Orvane"), QStringLiteral("Registration"), QStringLiteral("PostC"),
            QStringLiteral("ok"));
        execOn(templatePath(),
            { QStringLiteral("INSERT INTO PostCode SELECT '100010', '서울 중구', '소공동', '' "
                             "WHERE NOT EXISTS (SELECT 1 FROM PostCode)") });
        QFile::remove(yearPath());
        ASSERT_TRUE(QFile::copy(templatePath(), yearPath()));
        QFile::setPermissions(yearPath(), QFile::ReadOwner | QFile::WriteOwner);
        // As a converter leaves it: texts in number columns, dates in other forms, a class left Null.
        execOn(yearPath(),
            { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                               "(1, 0, '한빛상사', 0, '21,000'), (2, NULL, '동해기름', 0, 5000), "
                               "(3, 0, '새벽주유', '0', ' 1,200 ')"),
                QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                               "Cost, SaleUnit, DC, SaleAll, Collect, DealDate, Reserve) VALUES "
                               "(1, 1, 0, 1, '한빛상사', 1, '등유', 8, 1000, 8000, 0, 8000, 0, '2026-12-01', 0), "
                               "(2, 1, 0, 1, '한빛상사', 1, '등유', 5, 1000, 5000, 0, 5000, 0, '2026/12/01', 0), "
                               "(3, 1, 0, 1, '한빛상사', 1, '등유', 4, 1000, 4000, 0, 4000, 0, '2026/12/1', 0), "
                               "(4, 1, 0, 1, '한빛상사', 1, '등유', 4, 1000, 4000, 0, 4000, 0, '20261201', 0), "
                               "(5, 1, NULL, 2, '동해기름', 1, '등유', 5, 1000, 5000, 0, 5000, 0, '2026-12-03', 0), "
                               "(6, 1, 0, 3, '새벽주유', 1, '등유', '1.2', '1,000', '1,200', 0, '1,200', NULL, "
                               "'2026.12.02', 0)") });
    }
    void TearDown() override
    {
        ReleaseDataFolder();
        resetSharedState();
    }

    QString dbPath(const QString& name) const { return QDir(app.dbFolder()).filePath(name); }
    QString templatePath() const { return dbPath(QStringLiteral("OILBasic.MDB")); }
    QString yearPath() const { return dbPath(QStringLiteral("OIL2026.MDB")); }

    bool startUp()
    {
        try {
            StartUp(app.path());
            return true;
        } catch (const ui::ProgramTerminated&) {
            return false;
        }
    }
    void restart()
    {
        ReleaseDataFolder();
        resetSharedState();
        shell::setToday(QDate(2026, 3, 14));
    }

    // Every value the pass may touch, with its stored type, and the file's mark.
    QStringList stored() const
    {
        return rowsOf(yearPath(),
                   QStringLiteral("SELECT Code, typeof(Section), Section, typeof(TotNoPay), TotNoPay, typeof(BaseNoPay), "
                                  "BaseNoPay FROM Customer ORDER BY Code"))
            + rowsOf(yearPath(),
                QStringLiteral("SELECT Code, CuSection, typeof(Quantity), Quantity, typeof(Cost), Cost, typeof(SaleUnit), "
                               "SaleUnit, typeof(SaleAll), SaleAll, typeof(Collect), Collect, DealDate FROM Trade "
                               "ORDER BY Code"))
            + rowsOf(yearPath(), QStringLiteral("PRAGMA user_version"));
    }

    TempAppFolder app;
    TerminateCatcher ending;
};

const QStringList kInForm = {
    QStringLiteral("1|integer|0|integer|21000|integer|0"),
    QStringLiteral("2|integer|0|integer|5000|integer|0"),
    QStringLiteral("3|integer|0|integer|1200|integer|0"),
    QStringLiteral("1|0|real|8|real|1000|integer|8000|integer|8000|integer|0|2026-12-01"),
    QStringLiteral("2|0|real|5|real|1000|integer|5000|integer|5000|integer|0|2026-12-01"),
    QStringLiteral("3|0|real|4|real|1000|integer|4000|integer|4000|integer|0|2026-12-01"),
    QStringLiteral("4|0|real|4|real|1000|integer|4000|integer|4000|integer|0|2026-12-01"),
    QStringLiteral("5|0|real|5|real|1000|integer|5000|integer|5000|integer|0|2026-12-03"),
    QStringLiteral("6|0|real|1.2|real|1000|integer|1200|integer|1200|null|<null>|2026-12-02"),
    QStringLiteral("2"),
};

TEST(StoredValueForms, PlainNumbersAndDatesAreReadAsTheySayAndNothingElse)
{
    const qint64 lo = -2147483648LL, hi = 2147483647;
    const struct
    {
        const char* text;
        bool whole;
        const char* read; // "" Null, "-" not plain
    } numbers[] = {
        { "1,200", true, "1200" }, { " -1,200 ", true, "-1200" }, { "1,200.00", true, "1200" },
        { "1200", true, "1200" }, { "", true, "" }, { "  ", true, "" }, { "1,200.5", true, "-" },
        { "12,00", true, "-" }, { "1.200", true, "-" }, { "1,2,3", true, "-" }, { "약 1200", true, "-" },
        { "2,147,483,648", true, "-" }, { "1e3", true, "-" }, { "1.5", false, "1.5" }, { "1,234.25", false, "1234.25" },
        { ".5", false, "0.5" }, { "1,200원", false, "-" }, { "+300", true, "-" }, { "１,２００", true, "1200" },
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        const auto v = PlainStoredNumber(QString::fromUtf8(n.text), n.whole, lo, hi);
        // One reading of a figure: what a number box takes, the pass takes, and nothing else.
        EXPECT_EQ(v.has_value() && !v->isNull(), text::readTypedFigure(QString::fromUtf8(n.text)).has_value()
                && QByteArray(n.read) != "-")
            << "the pass reads a figure unlike the boxes";
        if (QByteArray(n.read) == "-")
            EXPECT_FALSE(v.has_value());
        else {
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->isNull() ? QString() : v->toString(), QString::fromLatin1(n.read));
        }
    }
    const struct
    {
        const char* text;
        const char* read; // "" not plain
    } dates[] = {
        { "2026/12/01", "2026-12-01" }, { "2026.12.01", "2026-12-01" }, { "2026.12.01.", "2026-12-01" },
        { "20261201", "2026-12-01" }, { "2026-1-5", "2026-01-05" }, { "2026-12-01 00:00:00", "2026-12-01" },
        // Day and month in either order are plain only when both readings are one day.
        { "25/12/2026", "2026-12-25" }, { "12/25/2026", "2026-12-25" }, { "15.01.2026", "2026-01-15" },
        { "25-12-2026", "2026-12-25" }, { "05/05/2026", "2026-05-05" }, { "12/01/2026", "" }, { "01.12.2026", "" },
        { "02-12-2026", "" }, { "05.01.2026", "" }, { "03-02-2026", "" }, { "03/04/2026", "" },
        // No day at all.
        { "2026-02-30", "" }, { "2026-19-39", "" }, { "2026/02/30", "" }, { "31/31/2026", "" }, { "20261301", "" },
        { "2026-12-01 13:30", "" }, { "내일", "" }, { "", "" },
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.text);
        const QString read = PlainStoredDate(QString::fromUtf8(d.text)).value_or(QString());
        EXPECT_EQ(read, QString::fromLatin1(d.read));
        if (!read.isEmpty()) {
            EXPECT_TRUE(IsDateText(read));
        }
    }
    // The windows' reading of a stored figure is the pass's.
    EXPECT_EQ(StoredFigure(QVariant(QStringLiteral("1,200"))), 1200.0);
    EXPECT_EQ(StoredFigure(QVariant(qint64(54000))), 54000.0);
    EXPECT_EQ(StoredFigure(QVariant(1.5)), 1.5);
    EXPECT_FALSE(StoredFigure(QVariant(QStringLiteral("약 1200"))).has_value());
    EXPECT_FALSE(StoredFigure(QVariant()).has_value());
}

// After the start-up every reader takes the stored values alike: the balance check finds nothing,
// the period report counts the 21,000 of December's sales whatever form their dates had, the
// customer without a class is in the register and the receivables, and the carry-over passes the
// balances on. A second start finds nothing to do and changes no byte.
TEST_F(StoredValuesTest, TheStartUpPutsPlainValuesInFormAndEveryReaderAgrees)
{
    ASSERT_TRUE(startUp());
    EXPECT_EQ(stored(), kInForm);

    const BalanceCheckResult check = CheckBalances(ActiveDB);
    ASSERT_TRUE(check.ok);
    EXPECT_EQ(BalanceCheckMessage(check.corrections), QStringLiteral("모든 자료가 정상입니다."));

    ReportFilter december;
    december.mode = 1;
    december.gubun = CuGeneral;
    december.first = QStringLiteral("2026-12-01");
    december.last = QStringLiteral("2026-12-31");
    const std::optional<DealDateSheet> sales = ReadDealDateList(ActiveDB, december);
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->saleTotal, 21000 + 5000 + 1200);
    EXPECT_EQ(sales->unpaidTotal(), 21000 + 5000 + 1200);
    december.first = december.last = QStringLiteral("2026-12-01");
    EXPECT_EQ(ReadDealDateList(ActiveDB, december)->saleTotal, 21000);

    ReportFilter receivables;
    receivables.mode = 1;
    receivables.gubun = CuGeneral;
    const std::optional<AmountSheet> owed = ReadAmountList(ActiveDB, receivables);
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->rows.size(), 3);
    EXPECT_EQ(owed->balanceTotal, 21000 + 5000 + 1200);

    FrmClient* w = ui::Forms::get<FrmClient>();
    w->InitForm(0);
    QStringList listed;
    for (int row = 1; row <= w->grdList->maxRows(); ++row)
        if (!w->grdList->cellText(1, row).isEmpty()) listed << w->grdList->cellText(1, row);
    ui::Forms::unload<FrmClient>();
    EXPECT_EQ(listed.size(), 3) << listed.join(u' ').toStdString();

    const FileBuildResult carried = CarryOverYear(yearPath(), YearFilePath(2027));
    ASSERT_TRUE(carried.ok) << CarryOverFailureText(carried).toStdString();
    EXPECT_EQ(rowsOf(YearFilePath(2027), QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")),
        (QStringList { "1|21000", "2|5000", "3|1200" }));

    restart();
    const QByteArray before = fileBytes(yearPath());
    ASSERT_TRUE(startUp());
    restart();
    EXPECT_TRUE(fileBytes(yearPath()) == before) << "a file in form is written again";
}

// What cannot be read one way only is named once, left as it was and kept on record, while the plain
// values beside it are put in form and the file is marked: the next start reads no row and asks
// nothing. The carry-over refuses by name rather than fail on the engine's overflow. A day and month
// in either order are not learned from the file's other dates; a day that does not exist and a sale
// without its date are named; an empty class is a missing class.
TEST_F(StoredValuesTest, ValuesWithoutAPlainMeaningAreNamedOnceAndLeft)
{
    execOn(yearPath(),
        { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                           "(4, 0, '외상손님', 0, '약 1200'), (5, '', '빈구분상회', 0, 40000)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, SaleAll, Collect, DealDate) "
                           "VALUES (20, 1, 0, 1, '한빛상사', 0, '12.5', '31/31/2026'), "
                           "(21, 1, NULL, 77, '없는손님', 0, 0, '2026-12-05'), "
                           // The file writes day first where it shows; these two read either way.
                           "(22, 1, 0, 1, '한빛상사', 100, 0, '15.01.2026'), "
                           "(23, 1, 0, 1, '한빛상사', 100, 0, '25-12-2026'), "
                           "(24, 1, 0, 1, '한빛상사', 100, 0, '01.12.2026'), "
                           "(25, 1, 0, 1, '한빛상사', 100, 0, '02-12-2026'), "
                           "(26, 1, 0, 1, '한빛상사', 100, 0, '2026-02-30'), "
                           "(27, 1, 0, 1, '한빛상사', 100, 0, '2026-19-39'), "
                           "(28, 1, 0, 1, '한빛상사', 100, 0, ''), "
                           "(29, 1, '', 5, '빈구분상회', 100, 0, '2026-12-06'), "
                           "(30, 5, '', 5, '빈구분상회', 0, 100, '2026-12-07')") });
    const QString named = yearPath()
        + QStringLiteral("\r\n아래 자료는 값의 뜻이 분명하지 않아 그대로 두었습니다.\r\n해당 자료를 찾아 바르게 고쳐 주십시오.\r\n\r\n"
                         "거래처 4 (외상손님): 잔액 \"약 1200\"\r\n"
                         "거래 20 (한빛상사): 수금금액 \"12.5\"\r\n"
                         "거래 20 (한빛상사): 거래일자 \"31/31/2026\"\r\n"
                         "거래 21 (없는손님): 거래처 구분 값 없음\r\n"
                         "거래 24 (한빛상사): 거래일자 \"01.12.2026\"\r\n"
                         "거래 25 (한빛상사): 거래일자 \"02-12-2026\"\r\n"
                         "거래 26 (한빛상사): 거래일자 \"2026-02-30\"\r\n"
                         "거래 27 (한빛상사): 거래일자 \"2026-19-39\"\r\n"
                         "거래 28 (한빛상사): 거래일자 값 없음");
    {
        ScriptedResponder answers;
        answers.expect(named, QStringLiteral("Orvane"));
        ASSERT_TRUE(startUp());
        EXPECT_FALSE(answers.pending());
    }
    // The customer without a class is an ordinary customer, in the register and the receivables.
    ReportFilter receivables;
    receivables.mode = 1;
    receivables.gubun = CuGeneral;
    const std::optional<AmountSheet> owed = ReadAmountList(ActiveDB, receivables);
    ASSERT_TRUE(owed);
    bool listed = false;
    for (const auto& row : owed->rows) listed = listed || row.name == QStringLiteral("빈구분상회");
    EXPECT_TRUE(listed);
    restart();
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code, typeof(Section), Section FROM Customer WHERE Code = 5")),
        QStringList { "5|integer|0" });
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code, typeof(CuSection), CuSection, DealDate FROM Trade "
                                                "WHERE Code BETWEEN 22 AND 30 ORDER BY Code")),
        (QStringList { "22|integer|0|2026-01-15", "23|integer|0|2026-12-25", "24|integer|0|01.12.2026",
            "25|integer|0|02-12-2026", "26|integer|0|2026-02-30", "27|integer|0|2026-19-39", "28|integer|0|",
            "29|integer|0|2026-12-06", "30|integer|0|2026-12-07" }));
    EXPECT_EQ(stored().mid(0, 3), kInForm.mid(0, 3));
    // The balance no reading makes plain is kept on record as it was, its column counting as nothing.
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT typeof(TotNoPay) FROM Customer WHERE Code = 4")), QStringList { "null" });
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("PRAGMA user_version")), QStringList { "2" });

    // Told once: the next start shows nothing and changes no byte, nor does the sales entry as the
    // operator goes from month to month (any box would fail the test).
    {
        const QByteArray before = fileBytes(yearPath());
        ASSERT_TRUE(startUp());
        frmTrade* w = ui::Forms::get<frmTrade>();
        w->InitForm(SectionSale);
        for (const char* month : { "12", "01", "02" }) {
            w->CmbMM->setCurrentText(QString::fromLatin1(month));
            w->CmbMM_Click();
        }
        ui::Forms::unload<frmTrade>();
        restart();
        EXPECT_TRUE(fileBytes(yearPath()) == before);
    }

    const QString nextYear = dbPath(QStringLiteral("OIL2027.MDB"));
    const FileBuildResult refused = CarryOverYear(yearPath(), nextYear);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(CarryOverFailureText(refused).endsWith(
        QStringLiteral("오류 내용 : 아래 자료의 값이 숫자가 아니어서 이월할 수 없습니다. 바르게 고친 뒤 다시 하십시오.\r\n"
                       "거래처 4 (외상손님): 잔액 \"약 1200\"")))
        << CarryOverFailureText(refused).toStdString();
    EXPECT_FALSE(QFile::exists(nextYear));

    // The rows stay on record until they change: the corrected ones leave it at the next start.
    const auto onRecord = [&] {
        return rowsOf(yearPath(), QStringLiteral("SELECT TableName, RowKey, ColumnName, Value FROM UnclearValues "
                                                 "ORDER BY TableName, RowKey, ColumnName"));
    };
    EXPECT_EQ(onRecord().size(), 9);
    EXPECT_TRUE(onRecord().contains(QStringLiteral("Customer|4|TotNoPay|약 1200")));
    EXPECT_TRUE(onRecord().contains(QStringLiteral("Trade|20|Collect|12.5")));
    execOn(yearPath(),
        { QStringLiteral("UPDATE Customer SET TotNoPay = 1200 WHERE Code = 4"),
            QStringLiteral("UPDATE Trade SET Collect = 12, DealDate = '2026-12-31' WHERE Code = 20") });
    ASSERT_TRUE(startUp());
    restart();
    EXPECT_EQ(onRecord().size(), 6);
    EXPECT_FALSE(onRecord().contains(QStringLiteral("Customer|4|TotNoPay|약 1200")));
}

// A figure no reading makes plain ('1,200.5' won, 'abc') is put aside as it was stored, and its
// column counts as nothing wherever it is read: the balance check finds no damage and later saves go
// through, the entry's panel and the receivables agree on the balance (no opening of 1,199 made up
// from the engine's reading of '1,200.5' as 1), and the carry-over names the balance rather than fail
// on the engine's overflow. A file an earlier version passed, which left such figures in their
// columns, has them put aside at its next start without a word more.
TEST_F(StoredValuesTest, AFigureThatCannotBeReadIsPutAsideAndCountsAsNothingEverywhere)
{
    execOn(yearPath(),
        { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, BaseNoPay, TotNoPay) VALUES "
                           "(4, 0, '외상손님', 0, '1,200.5')"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, Cost, "
                           "SaleUnit, DC, SaleAll, Collect, DealDate, Reserve) VALUES "
                           "(20, 1, 0, 4, '외상손님', 1, '등유', 1, 1000, 1000, 0, 'abc', 0, '2026-03-02', 0)") });
    {
        ScriptedResponder answers;
        answers.expect(yearPath()
                + QStringLiteral("\r\n아래 자료는 값의 뜻이 분명하지 않아 그대로 두었습니다.\r\n해당 자료를 찾아 바르게 고쳐 "
                                 "주십시오.\r\n\r\n거래처 4 (외상손님): 잔액 \"1,200.5\"\r\n거래 20 (외상손님): 합계금액 \"abc\""),
            QStringLiteral("Orvane"));
        ASSERT_TRUE(startUp());
    }
    const QStringList aside = { QStringLiteral("Customer|4|TotNoPay|1,200.5"), QStringLiteral("Trade|20|SaleAll|abc") };
    const auto state = [&] {
        return rowsOf(yearPath(), QStringLiteral("SELECT typeof(TotNoPay) FROM Customer WHERE Code = 4"))
            + rowsOf(yearPath(), QStringLiteral("SELECT typeof(SaleAll) FROM Trade WHERE Code = 20"))
            + rowsOf(yearPath(), QStringLiteral("SELECT TableName, RowKey, ColumnName, Value FROM UnclearValues ORDER BY 1, 2"));
    };
    EXPECT_EQ(state(), QStringList({ "null", "null" }) + aside);

    EXPECT_EQ(CustomerInfoOf(*ActiveDB, QStringLiteral("4"), SectionSale, CuGeneral).TotNoPay, 0);
    ReportFilter receivables;
    receivables.mode = 1;
    receivables.gubun = CuGeneral;
    const std::optional<AmountSheet> owed = ReadAmountList(ActiveDB, receivables);
    ASSERT_TRUE(owed);
    for (const AmountRow& row : owed->rows) {
        SCOPED_TRACE(row.name.toStdString());
        if (row.code == 4) {
            EXPECT_EQ(row.prev, 0);
            EXPECT_EQ(row.balance, 0);
        }
    }
    EXPECT_EQ(owed->balanceTotal, 21000 + 5000 + 1200);

    const QString nextYear = dbPath(QStringLiteral("OIL2027.MDB"));
    const FileBuildResult refused = CarryOverYear(yearPath(), nextYear);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(CarryOverFailureText(refused).endsWith(
        QStringLiteral("오류 내용 : 아래 자료의 값이 숫자가 아니어서 이월할 수 없습니다. 바르게 고친 뒤 다시 하십시오.\r\n"
                       "거래처 4 (외상손님): 잔액 \"1,200.5\"")))
        << CarryOverFailureText(refused).toStdString();
    EXPECT_FALSE(QFile::exists(nextYear));

    {
        ScriptedResponder answers;
        const BalanceCheckResult check = CheckBalances(ActiveDB);
        EXPECT_TRUE(check.ok);
        for (const QString& shown : answers.shown()) EXPECT_FALSE(shown.contains(QStringLiteral("손상"))) << shown.toStdString();
    }
    EXPECT_FALSE(ActiveDB->isDamaged());
    // A later save of the session is written.
    EXPECT_EQ(ActiveDB->execute(QStringLiteral("UPDATE Customer SET C_Name = ? WHERE Code = ?"),
                  { QStringLiteral("외상손님"), 4 }),
        1);

    // As an earlier version left such a file: the figures named and on record, but still in their
    // columns, and the file marked passed by it.
    restart();
    execOn(yearPath(), { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                           QStringLiteral("UPDATE Customer SET TotNoPay = '1,200.5' WHERE Code = 4"),
                           QStringLiteral("UPDATE Trade SET SaleAll = 'abc' WHERE Code = 20"),
                           QStringLiteral("PRAGMA user_version = 1") });
    {
        ScriptedResponder nothingSaid;
        ASSERT_TRUE(startUp());
    }
    restart();
    EXPECT_EQ(state(), QStringList({ "null", "null" }) + aside);
}

// A file whose values are not yet in form is not worked on. Its first start while another desk (a
// process of its own) holds the file to write waits in view, in a box that says so, and goes on once
// that desk is done: the sale stored as '54,000' is then 54,000 in every sum, never 54. Stopped by the
// operator (Esc), the start says why and ends, the file as it was. A read-only file cannot be put in
// form: the start says so and ends. (One test each, as each start beside another desk takes seconds.)
class NotYetInFormTest : public StoredValuesTest
{
protected:
    void SetUp() override
    {
        StoredValuesTest::SetUp();
        if (HasFatalFailure()) return;
        execOn(yearPath(),
            { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                QStringLiteral("UPDATE Trade SET SaleAll = '54,000', SaleUnit = '54,000' WHERE Code = 6"),
                QStringLiteral("UPDATE Customer SET TotNoPay = '54,000' WHERE Code = 3") });
        before = fileBytes(yearPath());
        refusal = yearPath()
            + QStringLiteral("\r\n연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 두었습니다.\r\n");
        waitText = yearPath()
            + QStringLiteral("\n다른 자리에서 이 파일에 쓰고 있습니다. 쓰기가 끝나는 대로 파일을 이 판의 "
                             "형식으로 바꿉니다.\n"
                             "그만두면 이 파일로는 일하지 않습니다.");
    }

    // The start while desk B holds the file to write; the wait box's texts go to boxes, and the wait
    // is stopped (Esc) or desk B lets go.
    bool startBeside(bool stop, QStringList* boxes)
    {
        DbPeer deskB({ QStringLiteral("reserve"), yearPath() }, app.settingsFolder());
        EXPECT_TRUE(deskB.waitReady());
        ModalScript waits([&](QDialog* d) {
            if (d->objectName() != QLatin1String("waitMessageBox")) return;
            for (const QLabel* label : d->findChildren<QLabel*>())
                if (!label->text().isEmpty()) *boxes << label->text();
            if (stop)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                deskB.release();
        });
        const bool started = startUp();
        deskB.release();
        deskB.finish();
        return started;
    }

    QByteArray before;
    QString refusal;
    QString waitText;
};

TEST_F(NotYetInFormTest, AStartBesideAWritingDeskStoppedByTheOperatorEndsAndLeavesTheFile)
{
    QStringList boxes;
    ScriptedResponder answers;
    answers.expect(
        refusal + QStringLiteral("다른 곳에서 이 파일을 쓰고 있습니다. 그 작업이 끝난 뒤 다시 시작하십시오."),
        QStringLiteral("Orvane"));
    EXPECT_FALSE(startBeside(true, &boxes));
    EXPECT_EQ(boxes, QStringList { waitText });
    EXPECT_EQ(ending.codes(), QList<int> { 0 });
    restart();
    EXPECT_TRUE(fileBytes(yearPath()) == before);
}

TEST_F(NotYetInFormTest, AReadOnlyFileEndsTheStartAndStaysAsItWas)
{
    {
        // Read-only where the file lies, as on a share given read-only.
        const ReadOnlyFile readOnly(yearPath());
        if (!readOnly.held()) {
            ADD_FAILURE() << "a read-only mount could not be made here";
            return;
        }
        ScriptedResponder answers;
        answers.expect(yearPath() + QStringLiteral("\r\n읽기 전용 파일이라 저장할 수 없습니다"),
            QStringLiteral("Orvane"));
        answers.expect(
            refusal + QStringLiteral("읽기 전용 파일이라 바꿀 수 없습니다."), QStringLiteral("Orvane"));
        EXPECT_FALSE(startUp());
        EXPECT_FALSE(answers.pending());
        restart();
    }
    EXPECT_TRUE(fileBytes(yearPath()) == before);
}

TEST_F(NotYetInFormTest, AStartBesideAWritingDeskWaitsInViewThenPutsTheFileInForm)
{
    {
        QStringList boxes;
        ScriptedResponder nothingElse;
        ASSERT_TRUE(startBeside(false, &boxes));
        EXPECT_EQ(boxes, QStringList { waitText });
    }
    QStringList inForm = kInForm;
    inForm[2] = QStringLiteral("3|integer|0|integer|54000|integer|0");
    inForm[8] = QStringLiteral("6|0|real|1.2|real|1000|integer|54000|integer|54000|null|<null>|2026-12-02");
    EXPECT_EQ(stored(), inForm);
    ReportFilter receivables;
    receivables.mode = 1;
    receivables.gubun = CuGeneral;
    const std::optional<AmountSheet> owed = ReadAmountList(ActiveDB, receivables);
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->balanceTotal, 21000 + 5000 + 54000);
    EXPECT_EQ(owed->saleTotal, 21000 + 5000 + 54000);
}

// The re-carry reads last year's file, which no start may have put in form, only after the start-up's
// pass has: a balance there stored as '7,000' is carried as 7,000; one that says no plain number is
// named by the pass and by the re-carry, and nothing is carried.
TEST_F(StoredValuesTest, TheReCarryPutsLastYearsFileInFormFirst)
{
    ASSERT_TRUE(startUp());
    restart();
    const QString lastYear = dbPath(QStringLiteral("OIL2025.MDB"));
    ASSERT_TRUE(QFile::copy(templatePath(), lastYear));
    QFile::setPermissions(lastYear, QFile::ReadOwner | QFile::WriteOwner);
    execOn(lastYear,
        { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES (1, 0, '한빛상사', '7,000'), "
                           "(2, 0, '동해기름', 300)"),
            QStringLiteral("PRAGMA user_version = 0") });
    {
        ScriptedResponder nothingSaid;
        const RecarryResult result = RecarryBalances(lastYear, yearPath(), {}, {});
        EXPECT_EQ(result.outcome, RecarryResult::Done) << RecarryFailureText(result.error).toStdString();
    }
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")),
        (QStringList { QStringLiteral("1|7000"), QStringLiteral("2|300"), QStringLiteral("3|0") }));

    execOn(lastYear,
        { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
            QStringLiteral("UPDATE Customer SET TotNoPay = '약 7,000' WHERE Code = 1"), QStringLiteral("PRAGMA user_version = 0") });
    const QStringList before = rowsOf(yearPath(), QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code"));
    ScriptedResponder named;
    named.expectContains(QStringLiteral("거래처 1 (한빛상사): 잔액 \"약 7,000\""));
    const RecarryResult result = RecarryBalances(lastYear, yearPath(), {}, {});
    EXPECT_FALSE(named.pending());
    EXPECT_EQ(result.outcome, RecarryResult::Failed);
    EXPECT_EQ(result.error.description,
        QStringLiteral("아래 자료의 값이 숫자가 아니어서 이월할 수 없습니다. 바르게 고친 뒤 다시 하십시오.\r\n"
                       "거래처 1 (한빛상사): 잔액 \"약 7,000\""));
    EXPECT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code, BaseNoPay FROM Customer ORDER BY Code")), before);
}

// The pass killed at every file event: the file is wholly as it was or wholly in form, and the next
// start finishes it.
TEST_F(StoredValuesTest, APassKilledAtEachStepLeavesTheFileWholeForTheNextStart)
{
    const QStringList old = stored();
    bool finished = false;
    int kills = 0;
    for (int n = 1; n <= 60 && !finished; ++n) {
        SCOPED_TRACE(n);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            faultvfs::install();
            const DbPtr db = dao::Database::open(yearPath());
            if (!db) _exit(1);
            auto count = std::make_shared<int>(0);
            faultvfs::setEventHook([n, count](faultvfs::Event, const QString&) {
                if (++*count == n) _exit(9);
            });
            AppTitle = QStringLiteral("Orvane");
            _exit(UpgradeYearFile(db) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 1) << "the pass failed";
        finished = WEXITSTATUS(status) == 0;
        if (!finished) ++kills;
        const QStringList now = stored();
        EXPECT_TRUE(now == old || now == kInForm) << now.join(u'\n').toStdString();
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(kills, 2);
    ASSERT_TRUE(startUp());
    EXPECT_EQ(stored(), kInForm);
}

// Two copies starting at once: one does the pass, the other finds it done; neither fails.
TEST_F(StoredValuesTest, TwoCopiesStartingAtOnceDoThePassOnce)
{
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DbPtr db = dao::Database::open(yearPath());
            AppTitle = QStringLiteral("Orvane");
            _exit(db && UpgradeYearFile(db) ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(stored(), kInForm);
}

// A dealer's year file as an earlier version left it, before its figures were put in form: the sale
// of 2026-11-20 stored as '120,000' won with '20,000' collected, the oil's stock as '5,000' L, and a
// sale of the next day stored as '1,200.5' won, which no reading makes plain.
class OlderFiguresOnADealersFolder : public ::testing::TestWithParam<Beside>
{
protected:
    void SetUp() override
    {
        resetSharedState();
        ASSERT_TRUE(dealer_folder::CopyInto(app));
        ASSERT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Code, SaleUnit, SaleAll, Collect FROM Trade WHERE Section = 1")),
            QStringList { QStringLiteral("%1|120000|120000|20000").arg(saleCode()) });
        ASSERT_EQ(rowsOf(yearPath(), QStringLiteral("SELECT Stock, TotNoPay FROM Oil, Customer WHERE Customer.Code = 1")),
            QStringList { QStringLiteral("5000|150000") });
        execOn(yearPath(),
            { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                QStringLiteral("UPDATE Trade SET SaleUnit = '120,000', SaleAll = '120,000', Collect = '20,000' "
                               "WHERE Section = 1"),
                QStringLiteral("UPDATE Oil SET Stock = '5,000'"),
                QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, "
                               "Cost, SaleUnit, DC, SaleAll, Collect, DealDate, Reserve) SELECT max(Code) + 1, 1, 0, 1, "
                               "'한빛상회', 1, '실내등유', 1, 1200, '1,200.5', 0, '1,200.5', 0, '2026-11-21', 0 FROM Trade"),
                QStringLiteral("PRAGMA user_version = 0") });
        shell::setToday(QDate(2026, 11, 28));
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        ActiveDB.reset();
        ReleaseDataFolder();
        resetSharedState();
        shell::setToday(QDate());
    }

    QString yearPath() const { return QDir(app.dbFolder()).filePath(dealer_folder::kOldYearFile); }
    QString saleCode() const
    {
        return rowsOf(yearPath(), QStringLiteral("SELECT min(Code) FROM Trade WHERE Section = 1")).value(0);
    }

    bool startUp()
    {
        try {
            StartUp(app.path());
            return true;
        } catch (const ui::ProgramTerminated&) {
            return false;
        }
    }

    TempAppFolder app;
    TerminateCatcher ending;
};

// The first start on such a file puts the plain figures in form and the unclear one aside before any
// window works on it, so that every reader counts the sale as 120,000 won and the unclear one as
// nothing: the balance check finds nothing to correct nor any damage, F5 and the receivables give
// one balance, the statement and the tax invoice bill 120,000, and the carry-over takes 150,000 and
// 5,000 L. While another desk, a process of its own, is writing the file, the start waits for it in
// view first. A read-only file cannot be put in form: the start says why and ends, the file as it was.
TEST_P(OlderFiguresOnADealersFolder, AreInFormBeforeAnyWindowReadsThemOrTheProgramEnds)
{
    const QString unclear = QString::number(saleCode().toInt() + 1);
    const QString told = yearPath()
        + QStringLiteral("\r\n아래 자료는 값의 뜻이 분명하지 않아 그대로 두었습니다.\r\n해당 자료를 찾아 바르게 고쳐 "
                         "주십시오.\r\n\r\n거래 %1 (한빛상회): 금액 \"1,200.5\"\r\n거래 %1 (한빛상회): 합계금액 \"1,200.5\"")
              .arg(unclear);
    if (GetParam() == Beside::ReadOnly) {
        const QByteArray before = fileBytes(yearPath());
        {
            const ReadOnlyFile readOnly(yearPath());
            ASSERT_TRUE(readOnly.held()) << "a read-only mount could not be made here";
            ScriptedResponder answers;
            answers.expect(yearPath() + QStringLiteral("\r\n읽기 전용 파일이라 저장할 수 없습니다"), QStringLiteral("Orvane"));
            answers.expect(yearPath()
                    + QStringLiteral("\r\n연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 두었습니다.\r\n"
                                     "읽기 전용 파일이라 바꿀 수 없습니다."),
                QStringLiteral("Orvane"));
            EXPECT_FALSE(startUp());
            EXPECT_FALSE(answers.pending());
            EXPECT_EQ(ending.codes(), QList<int> { 0 });
            ui::Forms::destroyAll();
            ActiveDB.reset();
            ReleaseDataFolder();
        }
        EXPECT_TRUE(fileBytes(yearPath()) == before);
        return;
    }

    {
        std::unique_ptr<DbPeer> deskB;
        if (GetParam() == Beside::ADeskWriting) {
            deskB = std::make_unique<DbPeer>(QStringList { QStringLiteral("holdwrite"), yearPath() }, app.settingsFolder());
            ASSERT_TRUE(deskB->waitReady()) << deskB->errors().toStdString();
        }
        QStringList waits;
        ModalScript waitBox([&](QDialog* d) {
            if (d->objectName() != QLatin1String("waitMessageBox")) return;
            waits << d->objectName();
            if (deskB) deskB->release();
        });
        ScriptedResponder answers;
        answers.expect(told, QStringLiteral("Orvane"));
        ASSERT_TRUE(startUp());
        EXPECT_FALSE(answers.pending());
        if (deskB) {
            EXPECT_EQ(deskB->finish(), QStringLiteral("ready\ncommitted\n"));
            EXPECT_EQ(waits, QStringList { QStringLiteral("waitMessageBox") });
        } else {
            EXPECT_EQ(waits, QStringList {});
        }
    }
    EXPECT_EQ(rowsOf(yearPath(),
                  QStringLiteral("SELECT typeof(SaleUnit), SaleUnit, typeof(SaleAll), SaleAll, Collect FROM Trade "
                                 "WHERE Section = 1 ORDER BY Code")),
        QStringList({ "integer|120000|integer|120000|20000", "null|<null>|null|<null>|0" }));

    ScriptedResponder nothingSaid;
    // The sales entry's balance panel and F5.
    EXPECT_EQ(CustomerInfoOf(*ActiveDB, QStringLiteral("1"), SectionSale, CuGeneral).TotNoPay, 150000);
    const SummaryTotals f5 = ShowCustomerTotals(*ActiveDB, SectionSale, CuGeneral, QStringLiteral("1"));
    EXPECT_EQ(std::tuple(f5.Carried, f5.Goods, f5.Paid, f5.Balance), std::tuple(50000, 120000, 20000, 150000));
    const SummaryTotals year = ShowYearTotals(*ActiveDB, SectionSale, CuGeneral);
    EXPECT_EQ(std::tuple(year.Goods, year.Paid, year.Balance), std::tuple(120000, 20000, 150000));

    // The receivables.
    const std::optional<AmountSheet> owed = ReadAmountList(ActiveDB, ReportFilter {});
    ASSERT_TRUE(owed);
    ASSERT_EQ(owed->rows.size(), 1);
    const AmountRow& row = owed->rows.front();
    EXPECT_EQ(std::tuple(row.code, row.prev, row.sale, row.collect, row.balance), std::tuple(1, 50000, 120000, 20000, 150000));

    // The tax invoice's amount.
    QList<TaxCandidate> candidates;
    dao::Error error;
    ASSERT_TRUE(LoadTaxCandidates(
        ActiveDB, { TaxGrouping::ByPeriod, QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"), 0 }, &candidates, &error));
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates.front().amount, 120000);

    // The statement window, opened on this month's sale lines.
    {
        ModalScript strips([](QDialog* d) { QStringList texts; drive::takeStrip(d, texts); });
        FrmDealList* w = ui::Forms::get<FrmDealList>();
        w->InitForm();
        drive::showActive(w);
        EXPECT_EQ(w->LineCount(), 2);
        EXPECT_EQ(w->pnlSum->text(), QStringLiteral("120,000"));
        ui::Forms::unload<FrmDealList>();
    }

    // The balance check: nothing to correct, nothing called damage, and later saves go through.
    const BalanceCheckResult check = CheckBalances(ActiveDB);
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.corrections.size(), 0);
    EXPECT_FALSE(ActiveDB->isDamaged());
    EXPECT_EQ(ActiveDB->execute(QStringLiteral("UPDATE Customer SET BNote = ? WHERE Code = 1"), { QStringLiteral("단골") }), 1);
    EXPECT_TRUE(nothingSaid.shown().isEmpty()) << nothingSaid.shown().join(u'|').toStdString();

    // The carry-over into 2027, done again as before the dealer's first line there (over a begun year
    // it offers the re-carry instead).
    const QString nextYear = QDir(app.dbFolder()).filePath(dealer_folder::kNewYearFile);
    execOn(nextYear,
        { QStringLiteral("DELETE FROM Trade WHERE Section <> %1 AND ifnull(DealDate, DeciDate) >= '2027-01-01'")
                .arg(int(SectionInitKum)) });
    const FileBuildResult carried = CarryOverYear(yearPath(), nextYear);
    ASSERT_TRUE(carried.ok) << CarryOverFailureText(carried).toStdString();
    EXPECT_EQ(rowsOf(nextYear, QStringLiteral("SELECT BaseNoPay, TotNoPay FROM Customer WHERE Code = 1")),
        QStringList { QStringLiteral("150000|150000") });
    EXPECT_EQ(rowsOf(nextYear, QStringLiteral("SELECT Stock FROM Oil WHERE Code = 1")), QStringList { QStringLiteral("5000") });
}

// The sales entry moved from 2027 to such a year's file does as the start does: it puts the file in
// form before listing it (waiting in view for another desk's write first), so that November's sale
// lists as 120,000; a read-only file is not listed, the refusal names why, and the year goes back.
TEST_P(OlderFiguresOnADealersFolder, TheSalesEntryMovedToSuchAYearPutsItInFormFirstOrGoesBack)
{
    shell::setToday(QDate(2027, 1, 6));
    {
        ScriptedResponder noBox;
        ASSERT_TRUE(startUp());
    }
    frmTrade* w = ui::Forms::get<frmTrade>();
    w->InitForm(SectionSale);
    drive::showActive(w);
    w->CmbYY->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->YearOnFocus, QStringLiteral("2027"));
    const QString nextYear = QDir(app.dbFolder()).filePath(dealer_folder::kNewYearFile);
    const auto yearUp = [] {
        drive::press(Qt::Key_Up);
        drive::press(Qt::Key_Return);
        QApplication::processEvents();
    };

    if (GetParam() == Beside::ReadOnly) {
        const QByteArray before = fileBytes(yearPath());
        {
            const ReadOnlyFile readOnly(yearPath());
            ASSERT_TRUE(readOnly.held()) << "a read-only mount could not be made here";
            ScriptedResponder answers;
            answers.expectContains(QStringLiteral("\r\n연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 두었습니다.\r\n"
                                                  "읽기 전용 파일이라 바꿀 수 없습니다."));
            yearUp();
            EXPECT_FALSE(answers.pending());
            EXPECT_EQ(w->CmbYY->currentText(), QStringLiteral("2027"));
            EXPECT_EQ(QFileInfo(ActiveDB->path()), QFileInfo(nextYear));
            ui::Forms::destroyAll();
            ActiveDB.reset();
            ReleaseDataFolder();
        }
        EXPECT_TRUE(fileBytes(yearPath()) == before);
        return;
    }

    std::unique_ptr<DbPeer> deskB;
    if (GetParam() == Beside::ADeskWriting) {
        deskB = std::make_unique<DbPeer>(QStringList { QStringLiteral("holdwrite"), yearPath() }, app.settingsFolder());
        ASSERT_TRUE(deskB->waitReady()) << deskB->errors().toStdString();
    }
    QStringList waits;
    ModalScript waitBox([&](QDialog* d) {
        if (d->objectName() != QLatin1String("waitMessageBox")) return;
        waits << d->objectName();
        if (deskB) deskB->release();
    });
    {
        ScriptedResponder answers;
        answers.expectContains(QStringLiteral("거래 %1 (한빛상회): 금액 \"1,200.5\"").arg(saleCode().toInt() + 1));
        yearUp();
        EXPECT_FALSE(answers.pending());
    }
    if (deskB) {
        EXPECT_EQ(deskB->finish(), QStringLiteral("ready\ncommitted\n"));
    }
    EXPECT_EQ(waits.size(), deskB ? 1 : 0);
    ASSERT_EQ(w->CmbYY->currentText(), QStringLiteral("2026"));
    w->CmbMM->setCurrentText(QStringLiteral("11"));
    w->CmbMM_Click();
    QStringList amounts;
    for (int row = 1; row <= w->ListedRows; ++row)
        amounts << GetCellText(w->grdList, ColAmount, row) + u'|' + GetCellText(w->grdList, ColUnpaid, row);
    EXPECT_TRUE(amounts.contains(QStringLiteral("120000|100000"))) << amounts.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(StartedBeside, OlderFiguresOnADealersFolder,
    ::testing::Values(Beside::Nobody, Beside::ADeskWriting, Beside::ReadOnly), besideName);

} // namespace

} // namespace stored_values_test
