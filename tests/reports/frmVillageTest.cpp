// The sales by district: which sale lines count under which postal code and district, the print
// through Village with its own title, the window's keys, and the report password on its menu.
#include "reports/frmVillage.h"

#include "app/frmMain.h"
#include "core/GridHelpers.h"
#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest/QTest>
#include "TestPaths.h"

namespace frm_village_test {

namespace {

// Fixture for the district sales window: customer data, a fixed today, the built report folder,
// and printing diverted into a PDF in the application folder with no preview, all undone in
// TearDown.
class frmVillageTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // The window's default period is today, so fixing it at 2026-03-09 makes a one-day search
        // take every dealer() line except the one dated the 8th.
        shell::setToday(QDate(2026, 3, 9));
        RptFolder = QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/Rpt");
        // With WholeFlag off the general/wholesale toggle is shown, and with ReportPassword off
        // the menu opens the window without asking; each test may change these.
        WholeFlag = false;
        ReportPassword = false;
        pdfPath = QDir(app.path()).filePath(QStringLiteral("village.pdf"));
        // Printing goes straight to the target, so a click on Print writes the PDF without a
        // preview window to answer.
        report::setPreviewFirst(false);
        const QString path = pdfPath;
        // Every print target is replaced by one with an empty first field and the PDF path; the
        // path is captured by value, and the hook found here is kept so TearDown can put it back.
        previousHook = report::setPrintTargetHook(
            [path](const report::PrintTarget&) { return report::PrintTarget { QString(), path }; });
    }
    void TearDown() override
    {
        // Forms go first, then the report settings and today are restored in the reverse of
        // SetUp's order, so the next test starts from the defaults.
        ui::Forms::destroyAll();
        report::setPrintTargetHook(previousHook);
        report::setPreviewFirst(true);
        shell::setToday({});
        CustomerFixture::TearDown();
    }

    // 100001 is in the postal table twice (the table has such rows): its lines still count once.
    void dealer()
    {
        // Expected lists: customer 1's two lines (100.5 + 20 L, one a reservation) make 120.5,
        // shown 120; customer 2 has a 가동 address but its code's district is 하수동; customers 5, 6
        // and 7 are lost to an unknown code, an empty code and an unnamed district; customer 8 is
        // wholesale, the 3rd's second line is dated the 8th, and the Section 0 line appears in no
        // list.
        exec({ QStringLiteral("DELETE FROM PostCode"),
            QStringLiteral("INSERT INTO PostCode (Code, City, Village) VALUES "
                           "('100001', '서울 중구', '하수동'), ('100001', '서울 중구', '하수동'),"
                           "('100002', '서울 중구', '노보동'), ('200001', '부산 서구', '[특]동'),"
                           "('300001', '대구', NULL)"),
            QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, Post, CuAddr1, Tel_Home, DealDate, Quantity, "
                           "SaleUnit, SaleAll, Reserve) VALUES "
                           "(1, 0, 1, '100001', '서울 중구 하수동 1', '02-111-1111', '2026-03-09', 100.5, 100000, 100000, 0),"
                           "(1, 0, 1, '100001', '서울 중구 하수동 1', '02-111-1111', '2026-03-09', 20, 20000, 20000, 1),"
                           "(1, 0, 2, '100001', '서울 중구 가동 9', '02-222-2222', '2026-03-09', 10, 10000, 10000, 0),"
                           "(1, 0, 3, '100002', '서울 중구 노보동 3', '02-333-3333', '2026-03-09', 30, 30000, 30000, 0),"
                           "(1, 0, 4, '200001', '부산 서구 특동 4', '051-444-4444', '2026-03-09', 40, 40000, 40000, 0),"
                           "(1, 0, 5, '999999', '없는 우편번호', '02-555-5555', '2026-03-09', 50, 50000, 50000, 0),"
                           "(1, 0, 6, '', '우편번호 없음', '02-666-6666', '2026-03-09', 60, 60000, 60000, 0),"
                           "(1, 0, 7, '300001', '동 이름 없음', '02-777-7777', '2026-03-09', 70, 70000, 70000, 0),"
                           "(1, 2, 8, '100002', '서울 중구 노보동 8', '02-888-8888', '2026-03-09', 80, 80000, 80000, 0),"
                           "(1, 0, 3, '100002', '서울 중구 노보동 3', '02-333-3333', '2026-03-08', 5, 5000, 5000, 0),"
                           "(0, 1, 9, '100002', '정유공급', '031-999-9999', '2026-03-09', 900, 900000, 900000, 0)") });
    }

    // Opens the window through the main menu item as an operator would; a second call returns the
    // window already open, and the result is null when the menu refuses to open it.
    frmVillage* openWindow()
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        main->MenuClick(QStringLiteral("mnu지역별"));
        return qobject_cast<frmVillage*>(ui::Forms::find(QStringLiteral("frmVillage")));
    }
    // Rows are read from 1 to filledRows over five columns (phone, address, quantity, sales, line
    // count), with thousands commas stripped so the numbers compare as plain digits.
    static QStringList gridRows(frmVillage* w)
    {
        QStringList out;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 5; ++c)
                cells << GetCellText(w->grdList, c, r).remove(QLatin1Char(','));
            out << cells.join(u'|');
        }
        return out;
    }
    // The three totals: quantity, sales amount and number of sale lines.
    static QStringList sums(frmVillage* w) { return { w->txtSum[0]->text(), w->txtSum[1]->text(), w->txtSum[2]->text() }; }

    QString pdfPath;
    report::PrintTargetHook previousHook;
};

// Runs eight searches over one window, each setting district, customer kind and period in turn,
// and checks the rows and totals left by each.
TEST_F(frmVillageTest, EachSaleLineCountsOnceUnderItsPostalCodeWhenItsDistrictMatches)
{
    dealer();
    frmVillage* w = openWindow();
    ASSERT_NE(w, nullptr);
    const QString gaDong = QStringLiteral("02-222-2222|서울 중구 가동 9|10|10000|1");
    const QString hasu = QStringLiteral("02-111-1111|서울 중구 하수동 1|120|120000|2");
    const QString nobo = QStringLiteral("02-333-3333|서울 중구 노보동 3|30|30000|1");
    const QString busan = QStringLiteral("051-444-4444|부산 서구 특동 4|40|40000|1");
    const struct
    {
        const char* label;
        const char* district;
        bool wholesale;
        const char* first;
        QStringList rows;
        QStringList totals;
    } cases[] = {
        // By postal code, then address; the reservation counts; a line whose code has no postal row,
        // none at all, or a district without a name is left out.
        { "every district", "", false, "2026-03-09", { gaDong, hasu, nobo, busan }, { "200", "200000", "5" } },
        { "part of a name", "하수", false, "2026-03-09", { gaDong, hasu }, { "130", "130000", "3" } },
        { "no such district", "없는동", false, "2026-03-09", {}, { "0", "0", "0" } },
        // The box holds a pattern: an unclosed "[" is a plain character, a quote is no SQL.
        { "bracket", "[특", false, "2026-03-09", { busan }, { "40", "40000", "1" } },
        { "quote", "하'수", false, "2026-03-09", {}, { "0", "0", "0" } },
        { "wildcard", "노?동", false, "2026-03-09", { nobo }, { "30", "30000", "1" } },
        { "wholesale", "", true, "2026-03-09", { "02-888-8888|서울 중구 노보동 8|80|80000|1" }, { "80", "80000", "1" } },
        { "two days", "노보", false, "2026-03-08", { "02-333-3333|서울 중구 노보동 3|35|35000|2" }, { "35", "35000", "2" } },
    };
    for (const auto& c : cases) {
        // Every district's totals: 10 + 120 + 30 + 40 = 200 L, 200000 in sales, and 1 + 2 + 1 + 1
        // = 5 lines.
        SCOPED_TRACE(c.label);
        w->txtDistrict->setText(QString::fromUtf8(c.district));
        // The toggle's text names the kind in force, so after the wholesale case it is clicked
        // back to general customers before that case's period is set.
        if (w->btnGubun->text() == QStringLiteral("도매고객") && !c.wholesale) w->btnGubun->click();
        w->txtInput_1->setText(QString::fromLatin1(c.first));
        w->txtInput_2->setText(QStringLiteral("2026-03-09"));
        // A click on the toggle searches by itself, so the wholesale case needs no search click;
        // only customer 8's CuSection 2 line is listed.
        if (c.wholesale)
            w->btnGubun->click();
        else
            w->btnSearch->click();
        // In "two days" the 3rd's lines of the 8th and 9th merge into one row: 30 + 5 = 35 L over
        // 2 lines.
        EXPECT_EQ(gridRows(w), c.rows);
        EXPECT_EQ(sums(w), c.totals);
    }

    // Opening again: general customers, today's period, the district text kept.
    w->txtInput_1->setText(QStringLiteral("2026-01-01"));
    // Reopening the open window resets the kind and the period but keeps the last case's district,
    // so only the 노보동 row is listed again.
    openWindow();
    EXPECT_EQ(w->btnGubun->text(), QStringLiteral("일반고객"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(w->txtDistrict->text(), QStringLiteral("노보"));
    EXPECT_EQ(gridRows(w), QStringList { nobo });
}

// Postal codes compare as the database compares them, whatever their length: a code written in
// two cases is one code, and a long one counts under its first six characters once.
TEST_F(frmVillageTest, LongAndMixedCasePostalCodesCountOnce)
{
    // Customer 11's code in two cases is one code: its two lines merge into one row of 10 + 5 = 15
    // L over 2 lines, and with no district it is still listed once, beside customer 12, whose
    // 'ab1000' finds the 'AB1000' row.
    exec({ QStringLiteral("DELETE FROM PostCode"),
        QStringLiteral("INSERT INTO PostCode (Code, City, Village) VALUES ('AB10001X9', '시', '가나동'), "
                       "('AB1000', '시', '다라동')"),
        QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, Post, CuAddr1, Tel_Home, DealDate, Quantity, "
                       "SaleUnit, SaleAll, Reserve) VALUES "
                       "(1, 0, 11, 'AB10001X9', '가나동 11', '02-123', '2026-03-09', 10, 10000, 10000, 0),"
                       "(1, 0, 11, 'ab10001x9', '가나동 11', '02-123', '2026-03-09', 5, 5000, 5000, 0),"
                       "(1, 0, 12, 'ab1000', '다라동 12', '02-456', '2026-03-09', 1, 1000, 1000, 0)") });
    frmVillage* w = openWindow();
    ASSERT_NE(w, nullptr);
    const struct
    {
        const char* district;
        QStringList rows;
    } cases[] = {
        { "가나", { "02-123|가나동 11|15|15000|2" } },
        { "", { "02-123|가나동 11|15|15000|2", "02-456|다라동 12|1|1000|1" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.district);
        w->txtDistrict->setText(QString::fromUtf8(c.district));
        w->btnSearch->click();
        EXPECT_EQ(gridRows(w), c.rows);
    }
}

// Walks the keys: the focus order over start, end and district boxes and the Search button, the
// hint for each box, then the grid growing and keeping its size.
TEST_F(frmVillageTest, KeysHintsTheToggleAndTheGrowingGrid)
{
    dealer();
    frmVillage* w = openWindow();
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("지역별(동) 판매 현황 조회"));
    EXPECT_TRUE(w->btnGubun->isVisible()) << "shown without the wholesale setting";
    EXPECT_FALSE(w->pnlState->isVisible());
    // focusName reports object names: txtInput_0, txtInput_1 and txtInput_2 are the start, end and
    // district boxes, members txtInput_1, txtInput_2 and txtDistrict.
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("조회기간의 시작일자 입니다."));
    // A text that is no date stays as typed when the box is left; the search refuses it.
    w->txtInput_1->setText(QStringLiteral("2026-13-40"));
    // Return leaves the impossible date in place and moves the focus on to the end box.
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-13-40"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    w->txtInput_1->setText(QStringLiteral("2026-03-09"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("조회기간의 끝일자 입니다."));
    // Down moves like Return, from the end box to the district box.
    drive::press(Qt::Key_Down);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_2"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("동/읍/면을 입력하세요"));
    drive::typeText(QStringLiteral("노보"));
    // Enter moves on; it does not search. The hint stays with the focus on a button.
    drive::press(Qt::Key_Return);
    EXPECT_EQ(drive::focusName(), QStringLiteral("btnSearch"));
    EXPECT_EQ(w->pnlComment->text(), QStringLiteral("동/읍/면을 입력하세요"));
    // Four rows are already listed, so opening the window searched every district for today; the
    // Return that follows on the button searches 노보 and leaves one row.
    EXPECT_EQ(w->filledRows(), 4);
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->filledRows(), 1);
    w->txtDistrict->setFocus();
    // Up goes back one box, from the district box to the end box.
    drive::press(Qt::Key_Up);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    drive::press(Qt::Key_F1);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1")) << "no F1 here";

    QStringList values;
    // Thirty more lines under 100002 (노보동) for customers 101 to 130, numbered 01 to 30 in their
    // addresses; the 노보 search then lists them with customer 3, 31 rows.
    for (int code = 1; code <= 30; ++code)
        values << QStringLiteral("(1, 0, %1, '100002', '주소%2', '2026-03-09', 1, 100, 100)").arg(code + 100).arg(code, 2, 10, QLatin1Char('0'));
    exec({ QStringLiteral("INSERT INTO Trade (Section, CuSection, CuCode, Post, CuAddr1, DealDate, Quantity, SaleUnit, "
                          "SaleAll) VALUES ")
        + values.join(u',') });
    w->btnSearch->click();
    EXPECT_EQ(w->filledRows(), 31);
    // After 31 rows the grid has 32, one empty below the list; a later search of two rows leaves
    // the grid at 32 and the third row empty.
    EXPECT_EQ(w->grdList->maxRows(), 32) << "one empty row below the list";
    w->txtDistrict->setText(QStringLiteral("하수"));
    w->btnSearch->click();
    EXPECT_EQ(w->filledRows(), 2);
    EXPECT_EQ(w->grdList->maxRows(), 32);
    EXPECT_EQ(w->grdList->cellText(1, 3), QString());

    w->txtDistrict->setFocus();
    // Escape closes the window, and with it the Village table the print wrote goes too.
    drive::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(ui::Forms::isLoaded<frmVillage>());
    EXPECT_FALSE(ActiveDB->findTable(QStringLiteral("Village"), true));
}

TEST_F(frmVillageTest, ThePrintWritesTheListAndItsOwnTitle)
{
    dealer();
    frmVillage* w = openWindow();
    ASSERT_NE(w, nullptr);
    // Printing twice checks that each print replaces the Village rows, numbered 1 to 5 again,
    // instead of adding to them; row 5 is the grid's empty row, all null.
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        QFile::remove(pdfPath);
        w->btnPrint->click();
        // The quantity as shown: 120.5 whole, halves to even.
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Village ORDER BY Seq")),
            (QStringList { "1|02-222-2222|서울 중구 가동 9|10|10000|1", "2|02-111-1111|서울 중구 하수동 1|120|120000|2",
                "3|02-333-3333|서울 중구 노보동 3|30|30000|1", "4|051-444-4444|부산 서구 특동 4|40|40000|1",
                "5|<null>|<null>|<null>|<null>|<null>" }));
        const QString text = reporttest::pdfText(pdfPath);
        EXPECT_TRUE(text.contains(QStringLiteral("지역별(동) 판매 현황"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2026-03-09"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("부산 서구 특동 4"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("200,000"))) << "the total " << text.toStdString();
        // The quantities' total whole, as its rows are.
        EXPECT_FALSE(text.contains(QStringLiteral("200.5"))) << text.toStdString();
    }
    // On the printing connection, whose own table the print writes.
    ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Village BEGIN SELECT RAISE(IGNORE); END")), 0);
    QFile::remove(pdfPath);
    {
        // The trigger makes the delete leave its rows, so clearing Village before the print fails:
        // the deletion message is shown and no PDF is written.
        ScriptedResponder answers;
        answers.expect(QStringLiteral("데이터 삭제 중 오류 발생"), AppTitle);
        w->btnPrint->click();
    }
    EXPECT_FALSE(QFile::exists(pdfPath));
}

TEST_F(frmVillageTest, TheMenuAsksTheReportPasswordWhenReportsAreProtected)
{
    // Reports are protected by the login password; the scripted dialog types a wrong one, 999, and
    // presses Return.
    ReportPassword = true;
    LoginPassword = QStringLiteral("1234");
    ModalScript script([](QDialog* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"));
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box, QStringLiteral("999"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    {
        ScriptedResponder answers;
        // The wrong password is answered with the mismatch message, and the menu then opens no
        // window, so openWindow returns null.
        answers.expect(QStringLiteral("암호가 맞지 않습니다.   "), AppTitle);
        EXPECT_EQ(openWindow(), nullptr);
    }
    EXPECT_FALSE(ui::Forms::isLoaded<frmVillage>());
}

// The window opens with the start of the period ready to be typed over, and a day typed in part or
// one that does not exist is refused by the search, whichever box holds it, never read as a day.
TEST_F(frmVillageTest, TheTypedPeriodIsTheOneSearchedOrRefused)
{
    dealer();
    frmVillage* w = openWindow();
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    ASSERT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    // Digits typed into the start box fill its mask as a date, 20260308 showing as 2026-03-08.
    drive::typeText(QStringLiteral("20260308"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-08"));
    drive::press(Qt::Key_Return);
    w->btnSearch->click();
    // The rows' whole litres, 100.5 L showing as 100.
    EXPECT_EQ(w->txtSum[0]->text(), QStringLiteral("205")) << "the 8th's line is counted too";

    // The refusal message each case below expects from Search; the list and the focus must come
    // through it unchanged.
    const QString refused = QStringLiteral("검색 날짜를 잘못입력하였습니다. 다시 입력하여 주십시요.");
    struct Case
    {
        int box; // 1 start, 2 end
        const char* typed;
    };
    // Each box gets a day typed only in part and a day that does not exist (month 13, February
    // 30), while the other box holds a valid day.
    const Case cases[] = { { 1, "0101" }, { 2, "0101" }, { 1, "20261345" }, { 2, "20260230" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        ui::MaskEdit* box = c.box == 1 ? w->txtInput_1 : w->txtInput_2;
        ui::MaskEdit* other = c.box == 1 ? w->txtInput_2 : w->txtInput_1;
        other->setText(QStringLiteral("2026-03-09"));
        // Entered by Enter from the box before it, as the operator comes to it.
        (c.box == 1 ? static_cast<QWidget*>(w->txtDistrict) : static_cast<QWidget*>(w->txtInput_1))->setFocus();
        drive::press(c.box == 1 ? Qt::Key_Up : Qt::Key_Return);
        if (c.box == 1) drive::press(Qt::Key_Up);
        ASSERT_EQ(drive::focused(), box);
        drive::typeText(QString::fromLatin1(c.typed));
        drive::press(Qt::Key_Return);
        // The row count before the refused search, to show it leaves the list alone.
        const int listed = w->filledRows();
        {
            ScriptedResponder messages;
            messages.expect(refused, QStringLiteral("Orvane"));
            w->btnSearch->click();
            // Nothing pending means the refusal was shown exactly as expected.
            EXPECT_FALSE(messages.pending());
        }
        EXPECT_EQ(w->filledRows(), listed) << "the list stays as it was";
        EXPECT_EQ(drive::focused(), box);
        // The box is given a valid day again so the next case starts from a good period.
        box->setText(QStringLiteral("2026-03-09"));
    }
}

} // namespace

} // namespace frm_village_test
