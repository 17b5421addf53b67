// The windows with a period, asked on the dealer's folder the program made for December, for January
// and for a period over the year's end, with the program working in either year: the receivables
// list every counterpart either year file holds (one registered late in December in the old year
// only, one registered in January in the new year only) and agree with the per-partner ledger and
// with SQL over both files; the period's collections list both years' payments; the batch deletion
// says plainly that it deletes in one year's file and deletes nothing of a period it does not hold.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/YearFiles.h"
#include "customers/CustomerStore.h"
#include "ledger/LedgerBook.h"
#include "ledger/LedgerCellWrites.h"
#include "ledger/LedgerLineChanges.h"
#include "ledger/LedgerQueries.h"
#include "ledger/YearEnd.h"
#include "ledger/ReserveBook.h"
#include "ledger/frmReserve.h"
#include "ledger/frmTermDel.h"
#include "links/FrmSMS.h"
#include "platform/dao/Database.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/AmountList.h"
#include "reports/FrmDeciList.h"
#include "reports/MutualityList.h"
#include "reports/PeriodFiles.h"
#include "reports/ReportFrame.h"
#include "support/AppFolderTest.h"
#include "support/DealerFolder.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace period_year_files_test {

namespace {

const QString kMessageTitle = QStringLiteral("Orvane");

class PeriodYearFilesTest : public dealer_folder::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dealer_folder::Test::SetUp());
        // Late December, after the carry-over, in the old year: 30,000 collected from 한빛상회 and the
        // balances carried again, then 바다수산 registered owing 31,000 (the new year's file never
        // hears of it).
        dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
        ASSERT_EQ(dealer_folder::EnterCollection(dealer_folder::TodaysDay(), QStringLiteral("30000")).toStdString(), "");
        const RecarryResult recarried = RecarryBalances(YearFilePath(2026), YearFilePath(2027), {}, {});
        ASSERT_EQ(recarried.outcome, RecarryResult::Done) << RecarryFailureText(recarried.error).toStdString();
        ASSERT_TRUE(register_(QStringLiteral("바다수산"), QStringLiteral("31000")));
        ASSERT_TRUE(register_(QStringLiteral("남해유통"), QStringLiteral("7000"), CuSupplier));
        dealer_folder::CloseProgram();
        // January: 하늘식당 registered owing 10,000 and sold 70,000, and 5,000 collected from 한빛상회.
        dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
        const std::optional<qint32> sky = register_(QStringLiteral("하늘식당"), QStringLiteral("10000"));
        ASSERT_TRUE(sky);
        ASSERT_EQ(dealer_folder::EnterSaleLine(dealer_folder::TodaysDay(),
                      { .cuCode = QString::number(*sky), .customer = QStringLiteral("하늘식당"),
                          .price = QStringLiteral("1000"), .litres = QStringLiteral("70") })
                      .toStdString(),
            "");
        ASSERT_EQ(dealer_folder::EnterCollection(dealer_folder::TodaysDay(), QStringLiteral("5000")).toStdString(), "");
        ASSERT_TRUE(register_(QStringLiteral("서해에너지"), QStringLiteral("4000"), CuSupplier));
        dealer_folder::CloseProgram();
    }

    static std::optional<qint32> register_(const QString& name, const QString& owing, int section = CuGeneral)
    {
        CustomerInput in;
        in.section = section;
        in.cName = name;
        in.baseNoPay = owing;
        const StoreResult saved = CustomerStore(ActiveDB).Save(in);
        if (!saved.ok) return std::nullopt;
        return saved.code;
    }
    static ReportFrame* openWindow(const char* menu, const char* window)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(QString::fromUtf8(menu));
        auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QString::fromLatin1(window)));
        if (w) drive::showActive(w);
        return w;
    }
    static void search(ReportFrame* w, const QString& first, const QString& last)
    {
        ScriptedResponder noBox;
        w->txtInput_1->setFocus();
        drive::typeText(QString(first).remove(u'-'));
        drive::press(Qt::Key_Return);
        drive::typeText(QString(last).remove(u'-'));
        drive::press(Qt::Key_Return);
        if (drive::focused() != w->btnSearch) w->btnSearch->setFocus();
        drive::press(Qt::Key_Return);
    }
    static QStringList rowsShown(const grid::Grid* grid, int filled, int cols)
    {
        QStringList out;
        for (int r = 1; r <= filled; ++r) {
            QStringList cells;
            for (int c = 1; c <= cols; ++c)
                cells << GetCellText(const_cast<grid::Grid*>(grid), c, r);
            out << cells.join(u'|');
        }
        return out;
    }

    // What every general customer owes once the day's lines are in, by SQL over both files: a
    // customer the new year's file holds by its running balance there, one only the old year's file
    // holds by its running balance there.
    qint64 owedInBooks() const
    {
        const DbPtr db = dao::Database::open(rdb(dealer_folder::kNewYearFile));
        if (!db) return -1;
        db->execute(QStringLiteral("ATTACH DATABASE ? AS old"), { rdb(dealer_folder::kOldYearFile) });
        return db->scalar(QStringLiteral("SELECT (SELECT sum(TotNoPay) FROM Customer WHERE Section = 0) + "
                                        "(SELECT ifnull(sum(TotNoPay), 0) FROM old.Customer WHERE Section = 0 "
                                        "AND Code NOT IN (SELECT Code FROM main.Customer))"))
            .toLongLong();
    }

    TerminateCatcher m_ending;
};

// The receivables: counterpart, carried in, sold, D/C, collected, owed.
TEST_F(PeriodYearFilesTest, ReceivablesListEveryCounterpartEitherYearHoldsAndAgreeWithTheLedger)
{
    const qint64 books = owedInBooks();
    ASSERT_EQ(books, 31000 + 80000 + 175000);
    struct Case
    {
        const char* first;
        const char* last;
        QStringList rows;
    };
    const Case cases[] = {
        { "2026-12-01", "2027-01-05",
            { "바다수산|31000|0|0|0|31000", "하늘식당|0|10000|0|0|10000", "한빛상회|150000|60000|0|30000|180000" } },
        { "2026-12-01", "2026-12-31", { "바다수산|31000|0|0|0|31000", "한빛상회|150000|0|0|30000|120000" } },
        { "2027-01-01", "2027-01-06", { "하늘식당|10000|70000|0|0|80000", "한빛상회|120000|60000|0|5000|175000" } },
    };
    for (const int year : { 2027, 2026 }) {
        SCOPED_TRACE(year);
        dealer_folder::StartOn(m_app, year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        ReportFrame* amounts = openWindow("mnu판매미수금", "frmAmount");
        ASSERT_NE(amounts, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " ~ " + c.last);
            search(amounts, QString::fromLatin1(c.first), QString::fromLatin1(c.last));
            EXPECT_EQ(rowsShown(amounts->grdList, amounts->filledRows(), 6), c.rows);
        }
        // Over the year's end to today, what the list owes is what the books hold.
        search(amounts, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
        qint64 owed = 0;
        QHash<QString, QString> owedBy;
        for (const QString& row : rowsShown(amounts->grdList, amounts->filledRows(), 6)) {
            owed += row.section(u'|', 5).toLongLong();
            owedBy.insert(row.section(u'|', 0, 0), row.section(u'|', 5));
        }
        EXPECT_EQ(owed, books);

        // The per-partner ledger of the same period ends each partner on what the receivables owe.
        ReportFrame* ledger = openWindow("mnu판매고객별", "frmMutuality");
        ASSERT_NE(ledger, nullptr);
        search(ledger, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
        const QStringList lines = rowsShown(ledger->grdList, ledger->filledRows(), 9);
        EXPECT_TRUE(lines.contains(QStringLiteral("하늘식당||<전기이월>||||||0"))) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("|2027-01-01|<기초잔액>|0|0|10000|0|0|10000")))
            << lines.join(u'\n').toStdString();
        QString partner;
        int subtotals = 0;
        for (const QString& line : lines) {
            if (!line.section(u'|', 0, 0).isEmpty()) partner = line.section(u'|', 0, 0);
            if (line.section(u'|', 2, 2) != QStringLiteral("<소계>")) continue;
            ++subtotals;
            EXPECT_EQ(line.section(u'|', 8, 8), owedBy.value(partner)) << partner.toStdString();
        }
        EXPECT_EQ(subtotals, 2);
        dealer_folder::CloseProgram();
    }
}

// The purchase twins over the year's end: a supplier registered late in December in the old year only
// and one registered in January in the new year only, each owed what it was registered with.
TEST_F(PeriodYearFilesTest, PayablesAndSupplierLedgersListEverySupplierEitherYearHolds)
{
    for (const int year : { 2027, 2026 }) {
        SCOPED_TRACE(year);
        dealer_folder::StartOn(m_app, year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        ReportFrame* payables = openWindow("mnu구매미지불", "frmAmount");
        ASSERT_NE(payables, nullptr);
        search(payables, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
        EXPECT_EQ(rowsShown(payables->grdList, payables->filledRows(), 6),
            QStringList({ QStringLiteral("남해유통|7000|0|0|0|7000"), QStringLiteral("서해에너지|0|4000|0|0|4000") }));
        ReportFrame* ledger = openWindow("mnu구매상호별", "frmMutuality");
        ASSERT_NE(ledger, nullptr);
        search(ledger, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
        const QStringList lines = rowsShown(ledger->grdList, ledger->filledRows(), 9);
        EXPECT_TRUE(lines.contains(QStringLiteral("|2027-01-01|<기초잔액>|0|0|4000|0|0|4000"))) << lines.join(u'\n').toStdString();
        // The supplier chosen from the new year's register, its lines are read by its code: the same
        // opening.
        if (year == 2026) {
            dealer_folder::CloseProgram();
            continue;
        }
        ledger->txtInput_0->setFocus();
        drive::typeText(QStringLiteral("서해에너지"));
        drive::press(Qt::Key_Return);
        search(ledger, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-05"));
        EXPECT_EQ(rowsShown(ledger->grdList, ledger->filledRows(), 9).mid(0, 2),
            QStringList({ QStringLiteral("서해에너지||<전기이월>||||||0"),
                QStringLiteral("|2027-01-01|<기초잔액>|0|0|4000|0|0|4000") }));
        dealer_folder::CloseProgram();
    }
}

// 바다수산, registered late in December in the old year only and sold 10,000 there on 12-29, is
// registered again in January (another code), sold 20,000, and the re-carry, asked whether the two are
// one customer, is told yes: its 41,000 becomes the new record's opening balance. Over the year's end
// it is one customer, listed once by the receivables and the per-partner ledger: 31,000 carried in,
// both sales, 61,000 owed, which is what the new year's record owes; and its last trade is January's.
TEST_F(PeriodYearFilesTest, ACustomerTheRecarryJoinedIsOneCustomerOverTheYearsEnd)
{
    const auto saleTo = [](qint64 code, const char* litres) {
        return dealer_folder::EnterSaleLine(dealer_folder::TodaysDay(),
            { .cuCode = QString::number(code), .customer = QStringLiteral("바다수산"), .price = QStringLiteral("1000"),
                .litres = QString::fromLatin1(litres) })
            .toStdString();
    };
    const auto codeOf = [] {
        return ActiveDB->scalar(QStringLiteral("SELECT max(Code) FROM Customer WHERE C_Name = ?"), { QStringLiteral("바다수산") })
            .toLongLong();
    };
    dealer_folder::StartOn(m_app, QDate(2026, 12, 29));
    const qint64 older = codeOf();
    ASSERT_GT(older, 0);
    ASSERT_EQ(saleTo(older, "10"), "");
    dealer_folder::CloseProgram();
    dealer_folder::StartOn(m_app, QDate(2027, 1, 6));
    const std::optional<qint32> again = register_(QStringLiteral("바다수산"), QStringLiteral("0"));
    ASSERT_TRUE(again);
    ASSERT_NE(qint64(*again), older);
    ASSERT_EQ(saleTo(*again, "20"), "");
    int asked = 0;
    const RecarryResult joined = RecarryBalances(YearFilePath(2026), YearFilePath(2027), {}, {}, [&asked](const QString&) {
        ++asked;
        return true;
    });
    ASSERT_EQ(joined.outcome, RecarryResult::Done) << RecarryFailureText(joined.error).toStdString();
    ASSERT_EQ(asked, 1);
    ASSERT_EQ(ActiveDB->scalar(QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = ?"), { *again }).toLongLong(), 61000);
    dealer_folder::CloseProgram();

    // The books: what the new year's records owe.
    const qint64 books = 61000 + 80000 + 175000;
    for (const int year : { 2027, 2026 }) {
        SCOPED_TRACE(year);
        dealer_folder::StartOn(m_app, year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 29));
        ReportFrame* amounts = openWindow("mnu판매미수금", "frmAmount");
        ASSERT_NE(amounts, nullptr);
        search(amounts, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
        const QStringList rows = rowsShown(amounts->grdList, amounts->filledRows(), 6);
        EXPECT_EQ(rows,
            QStringList({ QStringLiteral("바다수산|31000|30000|0|0|61000"), QStringLiteral("하늘식당|0|80000|0|0|80000"),
                QStringLiteral("한빛상회|150000|60000|0|35000|175000") }));
        qint64 owed = 0;
        for (const QString& row : rows)
            owed += row.section(u'|', 5).toLongLong();
        EXPECT_EQ(owed, books);

        ReportFrame* ledger = openWindow("mnu판매고객별", "frmMutuality");
        ASSERT_NE(ledger, nullptr);
        search(ledger, QStringLiteral("2026-12-01"), QStringLiteral("2027-01-06"));
        const QStringList lines = rowsShown(ledger->grdList, ledger->filledRows(), 9);
        EXPECT_EQ(lines.filter(QStringLiteral("바다수산")), QStringList({ QStringLiteral("바다수산||<전기이월>||||||31000") }))
            << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("<기초잔액>")), QStringList({ QStringLiteral("|2027-01-01|<기초잔액>|0|0|10000|0|0|10000") }))
            << lines.join(u'\n').toStdString();
        qint64 subtotals = 0;
        for (const QString& line : lines)
            if (line.section(u'|', 2, 2) == QStringLiteral("<소계>")) subtotals += line.section(u'|', 8, 8).toLongLong();
        EXPECT_EQ(subtotals, books) << lines.join(u'\n').toStdString();

        // Chosen by either code, the one customer.
        for (const qint64 code : { older, qint64(*again) }) {
            SCOPED_TRACE(code);
            ReportFilter one;
            one.mode = 1;
            one.gubun = CuGeneral;
            one.codeFilter = true;
            one.code = code;
            one.first = QStringLiteral("2026-12-01");
            one.last = QStringLiteral("2027-01-06");
            const std::optional<std::vector<PeriodFile>> files = PeriodYearFiles(one);
            ASSERT_TRUE(files);
            const std::optional<AmountSheet> sheet = ReadAmountList(*files, one);
            ASSERT_TRUE(sheet);
            ASSERT_EQ(sheet->rows.size(), 1);
            EXPECT_EQ(sheet->rows.front().code, *again);
            EXPECT_EQ(sheet->rows.front().balance, 61000);
            const std::optional<MutualitySheet> partner = ReadMutualityList(*files, one);
            ASSERT_TRUE(partner);
            EXPECT_EQ(partner->balanceTotal, 61000);
        }
        dealer_folder::CloseProgram();
    }

    // Worked in the old year, the text messages to who stopped trading before February: 바다수산 last
    // traded in January under its new code.
    dealer_folder::StartOn(m_app, QDate(2026, 12, 29));
    auto* sms = ui::Forms::get<FrmSMS>();
    drive::showActive(sms);
    ASSERT_TRUE(QTest::qWaitFor([sms] { return sms->grdList->maxRows() > 0; }, 3000));
    sms->optFilter[2]->click();
    sms->txtDate_2->setText(QStringLiteral("2027-02-01"));
    sms->chkNoTrade->setChecked(false);
    sms->btnSearch->click();
    QStringList stopped;
    for (int row = 1; row <= sms->grdList->maxRows(); ++row)
        stopped << GetCellText(sms->grdList, 2, row) + u'|' + GetCellText(sms->grdList, 4, row);
    EXPECT_EQ(stopped, QStringList({ QStringLiteral("바다수산|2027-01-06"), QStringLiteral("한빛상회|2027-01-06") }));
    dealer_folder::CloseProgram();
}

// The period's collections from the ledger's F8: both years' payments of the customer together.
TEST_F(PeriodYearFilesTest, CollectionsOfAPeriodReadEveryYearItLiesIn)
{
    struct Case
    {
        const char* first;
        const char* last;
        QStringList rows;
        const char* total;
    };
    const Case cases[] = {
        { "2026-12-01", "2027-01-06", { "한빛상회|2026-12-28|30000|1", "|2027-01-06|5000|1", "< 소   계 >||35000|" },
            "35,000" },
        { "2026-12-01", "2026-12-31", { "한빛상회|2026-12-28|30000|1", "< 소   계 >||30000|" }, "30,000" },
        { "2027-01-01", "2027-01-31", { "한빛상회|2027-01-06|5000|1", "< 소   계 >||5000|" }, "5,000" },
    };
    for (const int year : { 2027, 2026 }) {
        SCOPED_TRACE(year);
        dealer_folder::StartOn(m_app, year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.first) + " ~ " + c.last);
            FrmDeciList* list = ui::Forms::get<FrmDeciList>();
            {
                ScriptedResponder noBox;
                list->InitForm(CuGeneral, QString::fromLatin1(c.first), QString::fromLatin1(c.last));
            }
            EXPECT_EQ(rowsShown(list->grdList, list->filledRows(), 4), c.rows);
            EXPECT_EQ(list->txtSum->text(), QString::fromLatin1(c.total));
            ui::Forms::unload<FrmDeciList>();
        }
        dealer_folder::CloseProgram();
    }
}

// The batch deletion runs in the year file the program works in: a period of that year deletes its
// lines; one of the other year, or reaching over the year's end, is refused with the reason and
// deletes nothing in either file.
TEST_F(PeriodYearFilesTest, BatchDeletionRefusesAPeriodOutsideItsYearFile)
{
    const auto payments = [this](int year) {
        const DbPtr db
            = dao::Database::open(rdb(year == 2026 ? dealer_folder::kOldYearFile : dealer_folder::kNewYearFile));
        if (!db) return qint64(-1);
        return db->scalar(QStringLiteral("SELECT count(*) FROM Trade WHERE Section = 5")).toLongLong();
    };
    ASSERT_EQ(payments(2026), 1);
    ASSERT_EQ(payments(2027), 1);
    struct Case
    {
        int year; // worked in
        const char* first;
        const char* last;
        const char* refusal; // "" when it deletes
        qint64 left2026, left2027;
    };
    const Case cases[] = {
        { 2027, "2026-12-01", "2027-01-06",
            "삭제기간이 2026년과 2027년에 걸쳐 있습니다. 전표는 한 해의 자료 파일에서만 삭제하므로 한 해씩 나누어 "
            "삭제하십시오.",
            1, 1 },
        { 2027, "2026-12-01", "2026-12-31",
            "삭제기간은 2026년인데 지금 작업 중인 자료 파일은 2027년입니다. 2026년의 전표는 판매 등록 화면의 연도를 "
            "2026년으로 바꾼 뒤 삭제하십시오.",
            1, 1 },
        { 2026, "2026-12-01", "2027-01-06",
            "삭제기간이 2026년과 2027년에 걸쳐 있습니다. 전표는 한 해의 자료 파일에서만 삭제하므로 한 해씩 나누어 "
            "삭제하십시오.",
            1, 1 },
        { 2026, "2026-12-01", "2026-12-31", "", 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " ~ " + c.last + " in " + std::to_string(c.year));
        dealer_folder::StartOn(m_app, c.year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        auto* w = ui::Forms::get<frmTermDel>();
        drive::showActive(w);
        w->Check1_2->setChecked(true);
        w->txtInput_1->setText(QString::fromLatin1(c.first));
        w->txtInput_2->setText(QString::fromLatin1(c.last));
        {
            ScriptedResponder messages;
            if (*c.refusal)
                messages.expect(QString::fromUtf8(c.refusal), kMessageTitle);
            else
                messages.expect(QStringLiteral("거래처 : 모든 거래처\r\n구분 : 수금,지불\r\n삭제기간 : %1 ~ %2\r\n\r\n1건의 "
                                               "전표를 삭제하시겠습니까?")
                                    .arg(QString::fromLatin1(c.first), QString::fromLatin1(c.last)),
                    QStringLiteral("전표 일괄 삭제"), ui::Answer::Yes);
            ModalScript strips([](QDialog*) {});
            w->btnSearch->click();
            EXPECT_FALSE(messages.pending());
        }
        dealer_folder::CloseProgram();
        EXPECT_EQ(payments(2026), c.left2026);
        EXPECT_EQ(payments(2027), c.left2027);
    }
}

// The reservation view works in the year file the program works in, where its release writes: a
// reservation taken in late December for a delivery in January stays in the old year's file, and the
// view in the new year says where it is; in the old year it is listed.
TEST_F(PeriodYearFilesTest, ReservationViewSaysWhichYearFileHoldsTheOthers)
{
    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    ReserveEntry entry;
    entry.customer = ReadReserveCustomer(*ActiveDB, 1);
    ASSERT_TRUE(entry.customer);
    entry.dealDate = QDate(2026, 12, 28);
    entry.rDate = QDate(2027, 1, 3);
    ASSERT_EQ(InsertReservation(*ActiveDB, entry), 1);
    dealer_folder::CloseProgram();

    struct Case
    {
        int year;
        const char* first;
        const char* last;
        int listed;
        const char* box; // "" for none
    };
    const Case cases[] = {
        { 2027, "2027-01-01", "2027-01-31", 0,
            "이 목록은 지금 작업 중인 2027년 자료 파일의 배달예약만 보여 줍니다. 조회한 예약이 2026년 자료 파일에 1건 "
            "더 있습니다. 그 예약은 판매 등록 화면의 연도를 그 해로 바꾼 뒤 조회하십시오." },
        { 2027, "2026-12-01", "2027-01-31", 0,
            "이 목록은 지금 작업 중인 2027년 자료 파일의 배달예약만 보여 줍니다. 조회한 예약이 2026년 자료 파일에 1건 "
            "더 있습니다. 그 예약은 판매 등록 화면의 연도를 그 해로 바꾼 뒤 조회하십시오." },
        { 2027, "2026-12-01", "2026-12-31", 0, "" },
        { 2026, "2027-01-01", "2027-01-31", 1, "" },
        { 2026, "2026-12-01", "2027-01-31", 1, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " ~ " + c.last + " in " + std::to_string(c.year));
        dealer_folder::StartOn(m_app, c.year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        auto* view = ui::Forms::get<frmReserve>();
        {
            ScriptedResponder noBox;
            view->InitForm();
        }
        drive::showActive(view);
        view->txtInput[1]->setText(QString::fromLatin1(c.first));
        view->txtInput[2]->setText(QString::fromLatin1(c.last));
        {
            ScriptedResponder messages;
            if (*c.box) messages.expect(QString::fromUtf8(c.box), kMessageTitle);
            view->btnSearch->click();
            EXPECT_FALSE(messages.pending());
            EXPECT_EQ(messages.shown().size(), *c.box ? 1 : 0) << messages.shown().join(u'\n').toStdString();
        }
        int listed = 0;
        for (int r = 1; r <= view->grdList->maxRows(); ++r)
            if (!GetCellText(view->grdList, 7, r).trimmed().isEmpty()) ++listed;
        EXPECT_EQ(listed, c.listed);
        dealer_folder::CloseProgram();
    }
}

// The text-message list of customers whose last trade lies before a day reads each customer's last
// trade from the year files beside the one worked in: 한빛상회, who last traded in January, is not
// one who stopped trading in December, whichever year the program works in; 바다수산, registered late
// in December and never sold to, is listed only with 미거래.
TEST_F(PeriodYearFilesTest, TextMessagesByLastTradeReadTheNeighbouringYearFiles)
{
    struct Case
    {
        int year; // worked in
        const char* before;
        bool noTrade;
        QStringList rows; // name|last trade
    };
    const Case cases[] = {
        { 2026, "2026-12-31", false, {} },
        { 2026, "2026-12-31", true, { QStringLiteral("바다수산|") } },
        { 2026, "2027-02-01", false, { QStringLiteral("한빛상회|2027-01-06") } },
        { 2027, "2027-01-06", false, {} },
        { 2027, "2027-02-01", true, { QStringLiteral("하늘식당|2027-01-06"), QStringLiteral("한빛상회|2027-01-06") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("before ") + c.before + " in " + std::to_string(c.year) + (c.noTrade ? " with 미거래" : ""));
        dealer_folder::StartOn(m_app, c.year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        auto* w = ui::Forms::get<FrmSMS>();
        drive::showActive(w);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->grdList->maxRows() > 0; }, 3000));
        w->optFilter[2]->click();
        w->txtDate_2->setText(QString::fromLatin1(c.before));
        w->chkNoTrade->setChecked(c.noTrade);
        w->btnSearch->click();
        QStringList rows;
        for (int row = 1; row <= w->grdList->maxRows(); ++row)
            rows << GetCellText(w->grdList, 2, row) + u'|' + GetCellText(w->grdList, 4, row);
        EXPECT_EQ(rows, c.rows);
        dealer_folder::CloseProgram();
    }
}

// A December sale entered in the old year after the balances were carried (the new year's file not
// told of it): over the year's end and in December the receivables and the per-partner ledger of one
// period end each partner on the same figure, the sale counted; asked from either year.
TEST_F(PeriodYearFilesTest, ReceivablesAndLedgerAgreeAfterALateDecemberSale)
{
    dealer_folder::StartOn(m_app, QDate(2026, 12, 28));
    ASSERT_EQ(dealer_folder::EnterSale(QStringLiteral("12-28"), QStringLiteral("10")).toStdString(), "");
    dealer_folder::CloseProgram();
    for (const int year : { 2027, 2026 }) {
        SCOPED_TRACE(year);
        dealer_folder::StartOn(m_app, year == 2027 ? QDate(2027, 1, 6) : QDate(2026, 12, 28));
        for (const auto& [first, last] : { std::pair { "2026-12-01", "2027-01-06" }, std::pair { "2026-12-01", "2026-12-31" } }) {
            SCOPED_TRACE(std::string(first) + " ~ " + last);
            ReportFrame* amounts = openWindow("mnu판매미수금", "frmAmount");
            ASSERT_NE(amounts, nullptr);
            search(amounts, QString::fromLatin1(first), QString::fromLatin1(last));
            QHash<QString, QString> owedBy;
            for (const QString& row : rowsShown(amounts->grdList, amounts->filledRows(), 6))
                owedBy.insert(row.section(u'|', 0, 0), row.section(u'|', 5));
            EXPECT_TRUE(owedBy.contains(QStringLiteral("한빛상회")));
            ReportFrame* ledger = openWindow("mnu판매고객별", "frmMutuality");
            ASSERT_NE(ledger, nullptr);
            search(ledger, QString::fromLatin1(first), QString::fromLatin1(last));
            QString partner;
            QHash<QString, QString> endedBy;
            for (const QString& line : rowsShown(ledger->grdList, ledger->filledRows(), 9)) {
                if (!line.section(u'|', 0, 0).isEmpty()) partner = line.section(u'|', 0, 0);
                if (line.section(u'|', 2, 2) == QStringLiteral("<소계>")) endedBy.insert(partner, line.section(u'|', 8, 8));
            }
            // The ledger lists the partners with lines in the period, each ending where the receivables do.
            EXPECT_EQ(endedBy.size(), 1 + (QString::fromLatin1(last) > QLatin1String("2027")));
            for (auto it = endedBy.cbegin(); it != endedBy.cend(); ++it)
                EXPECT_EQ(it.value(), owedBy.value(it.key())) << it.key().toStdString();
            const QString expected = QString::fromLatin1(last).startsWith(QLatin1String("2027")) ? QStringLiteral("187000")
                                                                                                  : QStringLiteral("132000");
            EXPECT_EQ(owedBy.value(QStringLiteral("한빛상회")), expected);
            ui::Forms::destroyAll();
        }
        dealer_folder::CloseProgram();
    }
}

} // namespace

} // namespace period_year_files_test
