// The trades by staff member or vehicle: which lines each mode, class, staff box, oil box and period
// lists, the subtotal rows, the toolbar, the staff and oil searches by keys, and the print through
// VCharge, which outlives the window.
#include "reports/frmVCharge.h"

#include "platform/rows/RowSource.h"

#include "WholeTexts.h"
#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "platform/grid/Grid.h"
#include "platform/report/ReportOutput.h"
#include "platform/print/PdfWords.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/DealDateList.h"
#include "reports/ReportFrame.h"
#include "reports/ReportWindowFixture.h"
#include "stock/frmOilList.h"
#include "support/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/Startup.h"
#include "platform/ui/ModalRunner.h"
#include "support/DbPeer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

namespace frm_v_charge_test {

namespace {

class frmVChargeTest : public ReportWindowFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        setUpReports(QDate(2026, 3, 9), QStringLiteral("vcharge.pdf"));
    }

    void dealer()
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, Addr1, Addr2) VALUES "
                              "(1, 0, '가나상회', '02-123-4567', '서울 중구', '1-2'),"
                              "(2, 2, '도매상', NULL, NULL, NULL),"
                              "(3, 1, '정유공급', NULL, NULL, NULL)"),
            QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                           "(1, '실내등유', 900, 1000, 100, 1, 1), (2, '경유', 1100, 1200, 50, 1, 1)"),
            QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '김기사'), (2, '12가3456')"),
            QStringLiteral(
                "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, Charge, DealDate, OilName, Quantity, SaleUnit, "
                "DC, SaleAll, Collect, Reserve) VALUES "
                // 12가3456: three groups, one of them two lines of a day
                "(1, 0, 1, '가나상회', '12가3456', '2026-03-09', '실내등유', 10, 10000, 500, 9500, 2000, 0),"
                "(1, 0, 1, '가나상회', '12가3456', '2026-03-09', '실내등유', 2.5, 2500, 0, 2500, 0, 0),"
                "(1, 0, 1, '가나상회', '12가3456', '2026-03-09', '경유', 1, 1200, 0, 1200, 0, 0),"
                "(1, 0, 1, '가나상회', '12가3456', '2026-03-10', '경유', 2, 2400, 0, 2400, 0, 0),"
                // 김기사: one group
                "(1, 0, 1, '가나상회', '김기사', '2026-03-09', '실내등유', 3, 3000, 0, 3000, 3000, 0),"
                // no oil name: never listed; a reservation: never listed
                "(1, 0, 1, '가나상회', '김기사', '2026-03-09', '', 1, 1000, 0, 1000, 0, 0),"
                "(1, 0, 1, '가나상회', '김기사', '2026-03-09', '경유', 7, 7000, 0, 7000, 0, 1),"
                // nobody and an empty name: first, one subtotal
                "(1, 0, 1, '가나상회', NULL, '2026-03-09', '경유', 1, 1000, 0, 1000, 0, 0),"
                "(1, 0, 1, '가나상회', '', '2026-03-09', '경유', 1, 1000, 0, 1000, 0, 0),"
                // wholesale and purchases
                "(1, 2, 2, '도매상', '김기사', '2026-03-09', '경유', 20, 20000, 0, 20000, 0, 0),"
                "(0, 1, 3, '정유공급', '탱크로리', '2026-03-09', '실내등유', 100, 90000, 0, 90000, 0, 0),"
                "(0, 0, 1, '가나상회', '탱크로리', '2026-03-09', '실내등유', 100, 90000, 0, 90000, 0, 0)") });
    }

    frmVCharge* openWindow(int mode)
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(mode == 0 ? QStringLiteral("mnu구매담당별") : QStringLiteral("mnu판매담당별"));
        auto* window = qobject_cast<frmVCharge*>(ui::Forms::find(QStringLiteral("frmVCharge")));
        EXPECT_NE(window, nullptr);
        return window;
    }
    static std::string text(const QStringList& rows) { return rows.join(u'\n').toStdString(); }
    static QStringList gridRows(frmVCharge* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 10; ++c)
                cells << GetCellText(w->grdList, c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList sums(frmVCharge* w)
    {
        QStringList out;
        for (QLineEdit* box : w->txtSum)
            out << box->text();
        return out;
    }

};

// A missing and an empty staff name are two groups of rows but one staff member. A row shows the
// whole litres nearest its lines' (12.5 shows 12, halves to even); a subtotal adds its rows (1 + 12).
const QStringList kSaleDay = {
    "|가나상회|경유|1|1000|0|0|1000|2026-03-09|1",
    "|가나상회|경유|1|1000|0|0|1000|2026-03-09|1",
    "▶소계|||2|2000|0|0|2000||",
    "12가3456|가나상회|경유|1|1200|0|0|1200|2026-03-09|1",
    "12가3456|가나상회|실내등유|12|12500|500|2000|10000|2026-03-09|1",
    "▶소계|||13|13700|500|2000|11200||",
    "김기사|가나상회|실내등유|3|3000|0|3000|0|2026-03-09|1",
    "▶소계|||3|3000|0|3000|0||",
};

TEST_F(frmVChargeTest, EachModeClassStaffOilAndPeriodListsItsLinesWithASubtotalPerStaffMember)
{
    dealer();
    frmVCharge* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("판매 담당자 현황"));
    EXPECT_EQ(w->grdList->cellText(5, 0), QStringLiteral("판매금액"));
    EXPECT_EQ(w->grdList->cellText(8, 0), QStringLiteral("미수잔액"));

    const struct
    {
        const char* label;
        int mode;
        bool wholesale;
        const char* first;
        const char* last;
        const char* staff;
        const char* oil;
        QStringList rows;
    } cases[] = {
        { "sales of a day", 1, false, "2026-03-09", "2026-03-09", "", "", kSaleDay },
        { "two days", 1, false, "2026-03-09", "2026-03-10", "3456", "",
            { kSaleDay[3], "12가3456|가나상회|경유|2|2400|0|0|2400|2026-03-10|1", kSaleDay[4],
                "▶소계|||15|16100|500|2000|13600||" } },
        { "staff box holds part of a name", 1, false, "2026-03-09", "2026-03-09", "가3", "", kSaleDay.mid(3, 3) },
        { "oil box: the end of a name", 1, false, "2026-03-09", "2026-03-09", "", "등유",
            { kSaleDay[4], "▶소계|||12|12500|500|2000|10000||", kSaleDay[6], kSaleDay[7] } },
        { "oil box: not the start of a name", 1, false, "2026-03-09", "2026-03-09", "", "실내", {} },
        { "wildcards and quotes are patterns", 1, false, "2026-03-09", "2026-03-09", "?기'", "[", {} },
        { "a star matches every name but a missing one", 1, false, "2026-03-09", "2026-03-09", "*", "*",
            QStringList { kSaleDay[0], "▶소계|||1|1000|0|0|1000||" } + kSaleDay.mid(3) },
        { "wholesale", 1, true, "2026-03-09", "2026-03-09", "", "",
            { "김기사|도매상|경유|20|20000|0|0|20000|2026-03-09|2", "▶소계|||20|20000|0|0|20000||" } },
        { "purchases: suppliers only", 0, false, "2026-03-09", "2026-03-09", "", "",
            { "탱크로리|정유공급|실내등유|100|90000|0|0|90000|2026-03-09|3", "▶소계|||100|90000|0|0|90000||" } },
        { "start after end", 1, false, "2026-03-10", "2026-03-09", "", "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        openWindow(c.mode);
        if (c.wholesale) w->tbChange_ButtonMenuClick(QStringLiteral("skWhole"));
        w->txtInput_0->setText(QString::fromUtf8(c.staff));
        w->txtInput_3->setText(QString::fromUtf8(c.oil));
        w->txtInput_1->setText(QString::fromLatin1(c.first));
        w->txtInput_2->setText(QString::fromLatin1(c.last));
        w->btnSearch->click();
        EXPECT_EQ(text(gridRows(w)), text(c.rows));
        EXPECT_EQ(w->grdList->maxRows(), 27);
    }

    // Totals, subtotal colours across the row, and the strip of the first row.
    openWindow(1);
    EXPECT_EQ(text(sums(w)), text({ "18", "18700", "500", "5000", "13200" }));
    EXPECT_EQ(w->grdList->cellBackColor(1, 3), QColor(255, 211, 211));
    EXPECT_EQ(w->grdList->cellBackColor(10, 3), QColor(255, 211, 211));
    EXPECT_EQ(w->grdList->cellBackColor(1, 4), QColor());
    EXPECT_EQ(w->pnlView[0]->text(), QStringLiteral("가나상회"));
    EXPECT_EQ(w->pnlView[2]->text(), QStringLiteral("서울 중구"));
    w->grdList_Click(1, 3);
    EXPECT_EQ(w->pnlView[0]->text(), QString());

    // An empty list: every total 0, the subtotal colours gone.
    w->txtInput_1->setText(QStringLiteral("2026-03-11"));
    w->txtInput_2->setText(QStringLiteral("2026-03-11"));
    w->btnSearch->click();
    EXPECT_EQ(text(sums(w)), text({ "0", "0", "0", "0", "0" }));
    EXPECT_EQ(w->grdList->cellBackColor(1, 3), QColor());
    EXPECT_EQ(w->pnlView[0]->text(), QString());
}

TEST_F(frmVChargeTest, TheToolbarSwitchesListModeAndClassAndTheMenuEntryResetsBoth)
{
    dealer();
    frmVCharge* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->keyCustomer->isVisible());
    EXPECT_EQ(w->keyCharge->text(), QStringLiteral("담당별 거래 현황"));
    EXPECT_EQ(w->keyCustomer->text(), QStringLiteral("일반 고객"));
    const QStringList before = gridRows(w);

    w->keyCharge->click();
    EXPECT_EQ(w->keyCharge->text(), QStringLiteral("일자별 거래 내역"));
    EXPECT_EQ(text(gridRows(w)), text(before));
    w->keyCustomer->click();
    EXPECT_EQ(w->keyCustomer->text(), QStringLiteral("도매 고객 "));
    EXPECT_EQ(w->filledRows(), 2);
    w->keyCustomer->click();
    EXPECT_EQ(w->keyCustomer->text(), QStringLiteral("일반 고객 "));
    EXPECT_EQ(w->filledRows(), 8);
    w->keyCustomer->menu()->findChild<QAction*>(QStringLiteral("skWhole"))->trigger();
    EXPECT_EQ(w->keyCustomer->text(), QStringLiteral("도매 고객"));
    w->keyCharge->menu()->findChild<QAction*>(QStringLiteral("skSTrade"))->trigger();
    EXPECT_EQ(w->keyCharge->text(), QStringLiteral("담당별 거래 현황"));
    w->keyCharge->menu()->findChild<QAction*>(QStringLiteral("skSDate"))->trigger();
    w->txtInput_1->setText(QStringLiteral("2026-03-10"));

    // The menu again: by staff, general, today, rebuilt.
    openWindow(1);
    EXPECT_EQ(w->keyCharge->text(), QStringLiteral("담당별 거래 현황"));
    EXPECT_EQ(w->keyCustomer->text(), QStringLiteral("일반 고객"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(text(gridRows(w)), text(before));

    // Purchase mode and sale mode without wholesale have no class button.
    openWindow(0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("구매 담당자 현황"));
    EXPECT_EQ(w->grdList->cellText(7, 0), QStringLiteral("지불금액"));
    EXPECT_FALSE(w->keyCustomer->isVisible());
    WholeFlag = false;
    openWindow(1);
    EXPECT_FALSE(w->keyCustomer->isVisible());
}

TEST_F(frmVChargeTest, ThePrintSkipsSubtotalRowsKeepsTheirSeqGapsAndTheTableOutlivesTheWindow)
{
    dealer();
    // Longer than the work table's columns: cut there, the row kept.
    exec({ QStringLiteral("UPDATE Trade SET Charge = '서울12가34567890' WHERE Charge = '김기사'") });
    frmVCharge* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_0->setText(QStringLiteral("가"));
    w->btnSearch->click();
    ASSERT_EQ(w->filledRows(), 5);
    w->btnPrint->click();
    EXPECT_EQ(text(rows(QStringLiteral("SELECT * FROM VCharge ORDER BY Seq"))),
        text({ "1|12가3456|가나상회|경유|1|1200|0|0|1200|2026-03-09|13",
            "2|12가3456|가나상회|실내등유|12|12500|500|2000|10000|2026-03-09|13",
            "4|서울12가34567|가나상회|실내등유|3|3000|0|3000|0|2026-03-09|3",
            "6|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>" }));
    const QString pdf = reporttest::pdfText(pdfPath);
    EXPECT_TRUE(pdf.contains(QStringLiteral("판매 차량번호 현황"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("2026-03-09 ~ 2026-03-09"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("서울12가34567"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("13,700"))) << "the staff member's subtotal " << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("16,700"))) << "the total " << pdf.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Esc closes the window; the printed rows stay until the window loads again.
    QTest::keyClick(w->grdList, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmVCharge>());
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM VCharge")), QStringList { "4" });
    w = openWindow(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM VCharge")), QStringList { "0" });

    // Purchase mode, its own texts; an empty list prints only the closing row.
    QFile::remove(pdfPath);
    w->btnPrint->click();
    const QString purchase = reporttest::pdfText(pdfPath);
    EXPECT_TRUE(purchase.contains(QStringLiteral("구매 차량번호 현황"))) << purchase.toStdString();
    EXPECT_TRUE(purchase.contains(QStringLiteral("미불잔액"))) << purchase.toStdString();
    w->txtInput_1->setText(QStringLiteral("2026-03-11"));
    w->btnSearch->click();
    w->btnPrint->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Seq FROM VCharge")), QStringList { "1" });

    // A table that refuses to empty: the message, nothing printed, its rows kept.
    // On the printing connection, whose own table the print writes.
    ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON VCharge BEGIN SELECT RAISE(IGNORE); END")), 0);
    QFile::remove(pdfPath);
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
        w->btnPrint->click();
    }
    EXPECT_FALSE(QFile::exists(pdfPath));
}

// Another desk reads a whole year while this one prints, and a third starts a search meanwhile: the
// print neither waits for the read nor keeps the third desk out, and the year file is not written.
TEST_F(frmVChargeTest, APrintBesideAnotherDesksYearReadNeitherWaitsNorKeepsADeskOut)
{
    dealer();
    // The program's waits for other desks, taken back however the test ends.
    struct Waits
    {
        Waits() { InstallDatabaseWaits(); }
        ~Waits()
        {
            ui::setModalHandler({});
            dao::setReadWaiter(nullptr);
            dao::setBusyNotifier(nullptr);
        }
    } waits;
    frmVCharge* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_2->setText(QStringLiteral("2026-03-31"));
    w->btnSearch->click();
    ASSERT_GT(w->filledRows(), 0);
    const QString fileBefore = rowsOf(yearPath, QStringLiteral("SELECT group_concat(name) FROM sqlite_master")).join(u',');

    constexpr int kReadMs = 6000;
    DbPeer yearReader({ QStringLiteral("yearread"), yearPath, QString::number(kReadMs) }, app.settingsFolder());
    ASSERT_TRUE(yearReader.waitReady()) << yearReader.errors().toStdString();
    DbPeer thirdDesk({ QStringLiteral("readafter"), yearPath, QStringLiteral("0") }, app.settingsFolder());
    ASSERT_TRUE(thirdDesk.waitReady()) << thirdDesk.errors().toStdString();

    QStringList boxes;
    ui::setModalHandler([&boxes](QDialog* dialog) {
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            boxes << label->text();
        QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
    });
    QElapsedTimer took;
    took.start();
    {
        ScriptedResponder none;
        w->btnPrint->click();
    }
    const qint64 printMs = took.elapsed();

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_LT(printMs, kReadMs) << "the print waited for the read";
    const QString pdf = reporttest::pdfText(pdfPath);
    EXPECT_TRUE(pdf.contains(QStringLiteral("2026-03-09 ~ 2026-03-31")) && pdf.contains(QStringLiteral("가나상회")))
        << pdf.toStdString();
    const QRegularExpressionMatch read = QRegularExpression(QStringLiteral("read \\d+ in (\\d+) ms")).match(thirdDesk.finish());
    EXPECT_TRUE(read.hasMatch() && read.captured(1).toInt() < dao::kBusyTimeoutMs) << read.captured(0).toStdString();
    yearReader.release();
    EXPECT_FALSE(yearReader.finish().isEmpty());
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT group_concat(name) FROM sqlite_master")).join(u','), fileBefore)
        << "the print wrote into the year file";
}

// The words on the line of each printed label, right of it, left to right: one list per label.
QList<QStringList> printedLines(const PdfText& printed, const QString& label)
{
    QList<QStringList> lines;
    for (const PdfWord& at : printed.find(label)) {
        QList<PdfWord> onLine;
        for (const PdfWord& word : printed.words)
            if (word.page == at.page && std::abs(word.top - at.top) < 0.03 && word.left > at.right) onLine << word;
        std::sort(onLine.begin(), onLine.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
        QStringList words;
        for (const PdfWord& word : onLine)
            words << word.text;
        lines << words;
    }
    return lines;
}

// Litres with fractions: each row shows its whole litres, and a staff member's subtotal and the total
// add the rows shown above them, in the window and on the page alike.
TEST_F(frmVChargeTest, SubtotalsAndTheTotalAddTheWholeLitresOfTheirRows)
{
    exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name) VALUES (1, 0, '가나상회'), (2, 0, '나라')"),
        QStringLiteral("INSERT INTO Charge (Code, Name) VALUES (1, '12가3456'), (2, '김기사')"),
        QStringLiteral(
            "INSERT INTO Trade (Section, CuSection, CuCode, CuComp, Charge, DealDate, OCode, OilName, Quantity, "
            "SaleUnit, DC, SaleAll, Collect, Reserve) VALUES "
            "(1, 0, 1, '가나상회', '12가3456', '2026-03-09', 2, '경유', 100.25, 100250, 0, 100250, 0, 0),"
            "(1, 0, 1, '가나상회', '12가3456', '2026-03-09', 1, '실내등유', 100.25, 100250, 0, 100250, 0, 0),"
            "(1, 0, 2, '나라', '12가3456', '2026-03-10', 2, '경유', 110.25, 110250, 0, 110250, 0, 0),"
            "(1, 0, 1, '가나상회', '김기사', '2026-03-09', 1, '실내등유', 340.5, 340500, 0, 340500, 0, 0),"
            "(1, 0, 2, '나라', '김기사', '2026-03-10', 1, '실내등유', 340.75, 340750, 0, 340750, 0, 0)") });
    frmVCharge* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    w->txtInput_1->setText(QStringLiteral("2026-03-09"));
    w->txtInput_2->setText(QStringLiteral("2026-03-10"));
    w->btnSearch->click();
    // Each row shows its nearest whole litres: 100 + 100 + 110 and 340 + 341, 991 in all, although the
    // lines hold 310.75 and 681.25 litres.
    EXPECT_EQ(text(gridRows(w)),
        text({ "12가3456|가나상회|경유|100|100250|0|0|100250|2026-03-09|1",
            "12가3456|가나상회|실내등유|100|100250|0|0|100250|2026-03-09|1",
            "12가3456|나라|경유|110|110250|0|0|110250|2026-03-10|2", "▶소계|||310|310750|0|0|310750||",
            "김기사|가나상회|실내등유|340|340500|0|0|340500|2026-03-09|1",
            "김기사|나라|실내등유|341|340750|0|0|340750|2026-03-10|2", "▶소계|||681|681250|0|0|681250||" }));
    EXPECT_EQ(w->txtSum[0]->text(), QStringLiteral("991"));

    QFile::remove(pdfPath);
    w->btnPrint->click();
    const PdfText printed = readPdfWords(pdfPath);
    ASSERT_TRUE(printed.ok);
    const QList<QStringList> subtotals = printedLines(printed, QStringLiteral("소계"));
    ASSERT_EQ(subtotals.size(), 2);
    EXPECT_EQ(subtotals[0].value(0), QStringLiteral("310"));
    EXPECT_EQ(subtotals[1].value(0), QStringLiteral("681"));
    const QList<QStringList> total = printedLines(printed, QStringLiteral("합계"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0].value(0), QStringLiteral("991"));

    // Names that differ only past the ten characters the print keeps are one printed group: its
    // subtotal adds all its rows' whole litres (0 and 0, though the lines hold 0.8 L).
    VChargeSheet cut;
    for (const auto& [name, litres] : { std::pair { "가나다라마바사아자차1", 0.4 }, std::pair { "가나다라마바사아자차2", 0.4 } }) {
        VChargeRow line;
        line.charge = QString::fromUtf8(name);
        line.quantity = litres;
        VChargeRow subtotal = line;
        subtotal.subtotal = true;
        cut.rows.push_back(line);
        cut.rows.push_back(subtotal);
    }
    ASSERT_EQ(WriteVChargeWorkTable(ActiveDB, cut), WorkTableWrite::Written);
    EXPECT_EQ(rows(QStringLiteral("SELECT Seq, Charge, Quantity, StaffQuantity FROM VCharge WHERE Charge <> ''")),
        (QStringList { "1|가나다라마바사아자차|0|0", "3|가나다라마바사아자차|0|0" }));

    // The totals per oil of the same lines add their own rows: 210 and 782.
    ui::Forms::get<frmMain>()->MenuClick(QStringLiteral("mnu판매석유별"));
    auto* oils = qobject_cast<ReportFrame*>(ui::Forms::find(QStringLiteral("frmOilTrade")));
    ASSERT_NE(oils, nullptr);
    oils->txtInput_1->setText(QStringLiteral("2026-03-09"));
    oils->txtInput_2->setText(QStringLiteral("2026-03-10"));
    oils->btnSearch->click();
    EXPECT_EQ(oils->txtSum[0]->text(), QStringLiteral("992"));
}

TEST_F(frmVChargeTest, KeysSearchStaffAndOilsAndMoveBetweenTheBoxes)
{
    dealer();
    frmVCharge* w = openWindow(1);
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("Enter(엔터)키로 담당자를 선택하십시오."));

    // One match: its name written, the focus on.
    drive::typeText(QStringLiteral("김기"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtInput_0->text(), QStringLiteral("김기사"));
    EXPECT_EQ(w->txtChaCode->text(), QStringLiteral("1"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    EXPECT_EQ(w->filledRows(), 8) << "the search does not rebuild";

    // None: the mode's message, the box keeps its text and the focus.
    w->txtInput_0->setFocus();
    w->txtInput_0->setText(QStringLiteral("없는사람"));
    {
        ScriptedResponder answers;
        answers.expect(QStringLiteral("검색하고자 하는 고객이 없습니다. 다시 검색하여 주십시요."), AppTitle);
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(w->txtInput_0->text(), QStringLiteral("없는사람"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));

    // Down through the boxes to the oil box; F1 stays put.
    drive::press(Qt::Key_Down);
    drive::press(Qt::Key_Down);
    drive::press(Qt::Key_Down);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_3"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("Enter(엔터)키로 조회하세요."));
    drive::press(Qt::Key_F1);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_3"));

    // An oil nobody has: every oil in use to pick from.
    drive::typeText(QStringLiteral("휘발유"));
    int shown = 0;
    {
        ModalScript script([&](QDialog* dialog) {
            ++shown;
            auto* list = qobject_cast<frmOilList*>(dialog);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->spOil->cellText(2, 2).isEmpty(), false);
            dialog->reject();
        });
        drive::press(Qt::Key_Return);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(drive::focusName(), QStringLiteral("btnSearch"));

    // Esc from a box closes the window.
    w->txtInput_1->setFocus();
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmVCharge>());
}

} // namespace

namespace {

TEST_F(frmVChargeTest, EveryCaptionButtonAndHeaderShowsWhole)
{
    dealer();
    for (int mode : { 0, 1 }) {
        SCOPED_TRACE(mode);
        frmVCharge* w = openWindow(mode);
        ASSERT_NE(w, nullptr);
        drive::showActive(w);
        if (mode == 1) w->tbChange_ButtonClick(w->keyCustomer);
        reporttest::expectWholeTexts(w, w->grdList);
    }
}

// Sums of a busy year pass 32 bits: the work table and the rows the sales by date print take them
// whole.
TEST_F(frmVChargeTest, SumsPastThirtyTwoBitsReachThePrintsWhole)
{
    VChargeSheet staff;
    VChargeRow line;
    line.charge = QStringLiteral("김기사");
    line.date = QStringLiteral("2026-03-09");
    line.oil = QStringLiteral("등유");
    line.quantity = 3000000;
    line.sale = 3000000000;
    line.nonPay = -3000000000;
    staff.rows = { line };
    ASSERT_EQ(WriteVChargeWorkTable(ActiveDB, staff), WorkTableWrite::Written);
    EXPECT_EQ(rows(QStringLiteral("SELECT Quantity, SaleAll, NonPay FROM VCharge WHERE Seq = 1")),
        QStringList { "3000000|3000000000|-3000000000" });

    auto days = std::make_shared<DealDateSheet>();
    DealDateRow row;
    row.date = line.date;
    row.sale = 5000000000;
    row.collect = 2200000000;
    row.nonPay = 2800000000;
    days->rows = { row };
    const auto printed = DealDatePrintRows(days, QStringLiteral("< 수금금액 >"));
    const QStringList columns = printed->columns();
    EXPECT_EQ(printed->value(0, int(columns.indexOf(QStringLiteral("SaleAll")))).toLongLong(), 5000000000);
    EXPECT_EQ(printed->value(0, int(columns.indexOf(QStringLiteral("Collect")))).toLongLong(), 2200000000);
    EXPECT_EQ(printed->value(0, int(columns.indexOf(QStringLiteral("NonPay")))).toLongLong(), 2800000000);
}

} // namespace

} // namespace frm_v_charge_test
