// The register's printed lists: the class shown and the answer to the sort question reach the report
// engine, which lists the start-up year's Customer rows of that class in that order.
#include "customers/FrmClient.h"

#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/print/PdfWords.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include "TestPaths.h"

namespace client_list_print_test {

namespace {

// Drives the customer register's print button and reads back what the report engine produced,
// either from the preview's document or from a PDF written into the app folder. Each case builds a
// fresh FrmClient for a mode, answers any question through a ScriptedResponder and then inspects
// names, headings or positions on the page. The fixture provides the two report layouts and five
// customers in three sections (0, 1 and 2), so the printed rows show both the section chosen and
// the order the sort answer picked.
const QString kSortQuestion
    = QStringLiteral("코드순으로 정렬할까요?\r\n\r\n[   예   ] - 코드순\r\n[아니오] - 상호순");

class ClientListPrintTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // The layouts are copied from the build tree into the app's own Rpt folder, where printing
        // looks them up; an assertion stops the test if either file cannot be copied.
        const QDir installed(QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/Rpt"));
        for (const char* file : { "ClientList.rpt", "PurchList.rpt" })
            ASSERT_TRUE(QFile::copy(installed.filePath(QLatin1String(file)),
                QDir(app.path()).filePath(QStringLiteral("Rpt/") + QLatin1String(file))));
        // Addresses as the register stores them: Addr1 whole, Addr2 the part typed after the postal prefix.
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Addr1, Addr2, TotNoPay) VALUES "
                              "(1, 0, '다온상사', '서울 강남구 역삼동 123-4', ' 123-4', 1000), "
                              "(2, 0, '가나보일러', '서울 중구 명동 7', ' 7', 2000), "
                              "(3, 2, '라온도매', '부산 해운대구 우동 88', ' 88', 3000), "
                              "(4, 2, '가람도매', '부산 해운대구 중동 1004', ' 1004', 4000), "
                              "(5, 1, '한빛정유', '울산 남구 신정동 55', ' 55', 5000)") });
    }
};

// The preview's texts are filtered against the five known names, so headings and figures do not
// disturb the order compared; Yes gives code order (1 before 2), No gives name order.
TEST_F(ClientListPrintTest, ClassAndSortAnswerChooseTheRowsAndTheirOrder)
{
    const struct
    {
        quint8 mode;
        bool wholesale;
        std::optional<ui::Answer> sortAnswer; // none: the supplier list asks nothing
        QString heading;
        QStringList names;
    } cases[] = {
        { 0, false, ui::Answer::Yes, "미수금", { "다온상사", "가나보일러" } },
        { 0, false, ui::Answer::No, "미수금", { "가나보일러", "다온상사" } },
        { 0, true, ui::Answer::No, "미수금", { "가람도매", "라온도매" } },
        { 0, true, ui::Answer::Yes, "미수금", { "라온도매", "가람도매" } },
        { 1, false, std::nullopt, "미불금", { "한빛정유" } },
    };
    // The filter list holds every stored name, so a row from the wrong section would show up in
    // the comparison.
    const QStringList all { "다온상사", "가나보일러", "라온도매", "가람도매", "한빛정유" };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 wholesale %2 names %3")
                         .arg(c.mode)
                         .arg(c.wholesale)
                         .arg(c.names.join(','))
                         .toStdString());
        // Destroying all forms first gives each case a new register, so a section toggled by
        // btnGubun in one case cannot carry over into the next.
        ui::Forms::destroyAll();
        FrmClient* w = ui::Forms::get<FrmClient>();
        w->InitForm(c.mode);
        if (c.wholesale) w->btnGubun->click();
        ASSERT_TRUE(w->btnPrint->isEnabled());
        {
            ScriptedResponder responder;
            if (c.sortAnswer) responder.expect(kSortQuestion, AppTitle, *c.sortAnswer);
            w->btnPrint->click();
            if (c.sortAnswer) {
                // The sort question's default is Yes, so pressing Enter gives code order.
                EXPECT_EQ(responder.requests().value(0).defaultAnswer, ui::Answer::Yes);
            }
        }
        report::ReportPreview* preview = w->rptList.preview();
        ASSERT_NE(preview, nullptr);
        const QStringList texts = reporttest::texts(preview->document());
        QStringList names;
        for (const QString& t : texts)
            if (all.contains(t)) names << t;
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(texts.contains(c.heading));
        // The test deletes the preview itself once its texts are read.
        delete preview;
    }
}

// A counterpart registered with a postal lookup keeps the street part in Addr2 as well; the printed
// line shows the address once, as the register's list does.
TEST_F(ClientListPrintTest, TheListOnPaperShowsEachAddressOnce)
{
    // Saving through CustomerStore with a prefix stores the street part, with its leading blank,
    // in Addr2 as well as in the whole address.
    CustomerStore store(ActiveDB);
    const struct
    {
        quint8 mode;
        int section;
        QString name;
        QString prefix;
        QString street;
    } cases[] = {
        { 0, CuGeneral, "새봄난방", "경기 수원시 영통구 매탄동", "416-27" },
        { 1, CuSupplier, "동해석유", "강원 강릉시 교동", "1750-3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CustomerInput in;
        in.section = c.section;
        in.cName = c.name;
        in.addrPrefix = c.prefix;
        in.addr = c.prefix + QLatin1Char(' ') + c.street; // the blank the lookup appends, then the number
        ASSERT_TRUE(store.Save(in).ok);
        ASSERT_EQ(rows(QStringLiteral("SELECT Addr2 FROM Customer WHERE C_Name = '%1'").arg(c.name)),
            QStringList { QLatin1Char(' ') + c.street });

        ui::Forms::destroyAll();
        FrmClient* w = ui::Forms::get<FrmClient>();
        w->InitForm(c.mode);
        const QString pdf = QDir(app.path()).filePath(c.name + QStringLiteral(".pdf"));
        w->rptList.setDestination(report::Destination::Pdf);
        w->rptList.setPdfPath(pdf);
        {
            ScriptedResponder responder;
            if (c.mode == 0) responder.expect(kSortQuestion, AppTitle, ui::Answer::Yes);
            w->btnPrint->click();
        }
        const QString text = reporttest::pdfText(pdf);
        ASSERT_TRUE(text.contains(c.name)) << text.toStdString();
        EXPECT_TRUE(text.contains(in.addr)) << text.toStdString();
        // Counting the street exactly once catches a line that prints Addr1 and then Addr2 after
        // it.
        EXPECT_EQ(text.count(c.street), 1) << text.toStdString();
    }
}

// A name of 30 characters and an address of 40, on the customer and on the supplier list: both print
// whole inside their columns, set smaller instead of cut.
TEST_F(ClientListPrintTest, LongNamesAndAddressesPrintWholeInTheirColumns)
{
    const QString name = QStringLiteral("대한민국석유에너지유통주식회사대한민국석유에너지유통주식회사");
    const QString address = QStringLiteral("서울특별시 중구 세종대로 110 서울특별시청 본관 3층 에너지과 옆사무실");
    exec({ QStringLiteral("DELETE FROM Customer") });
    // One row per section, coded section + 1; execute must report one affected row for each
    // insert.
    for (int section : { CuGeneral, CuSupplier })
        ASSERT_EQ(1,
            ActiveDB->execute(QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, U_Name, Addr1, TotNoPay) "
                                             "VALUES (?, ?, ?, '김수한무거북이와두루미', ?, 1234567)"),
                { section + 1, section, name, address }));
    // Landscape A4 with a left margin of 12 mm; the detail row under headers of 14 and 13 mm.
    const auto column = [](double from, double to) {
        // Page coordinates are read in inches, so millimetres are divided by 25.4; column(16, 78)
        // spans (28 / 25.4 − 0.01) ≈ 1.092 to (90 / 25.4 + 0.01) ≈ 3.553 in, from 39 mm down to 45
        // mm.
        constexpr double kInch = 25.4;
        // The 0.01 in slack on each side keeps a glyph that touches the column edge from being
        // left out.
        constexpr double kSlack = 0.01;
        return QRectF(QPointF((12 + from) / kInch - kSlack, (12 + 14 + 13) / kInch),
            QPointF((12 + to) / kInch + kSlack, (12 + 14 + 13 + 6) / kInch));
    };
    for (quint8 mode : { 0, 1 }) {
        SCOPED_TRACE(int(mode));
        ui::Forms::destroyAll();
        FrmClient* w = ui::Forms::get<FrmClient>();
        w->InitForm(mode);
        const QString pdf = QDir(app.path()).filePath(QStringLiteral("list%1.pdf").arg(mode));
        w->rptList.setDestination(report::Destination::Pdf);
        w->rptList.setPdfPath(pdf);
        {
            ScriptedResponder responder;
            if (mode == 0) responder.expect(kSortQuestion, AppTitle, ui::Answer::Yes);
            w->btnPrint->click();
        }
        const PdfText printed = readPdfWords(pdf);
        ASSERT_TRUE(printed.ok);
        EXPECT_EQ(name, textInside(printed, 1, column(16, 78)));
        EXPECT_EQ(QStringLiteral("김수한무거북이와두루미"), textInside(printed, 1, column(80, 106)));
        // The words read back inside the column are joined without blanks, so the expected address
        // has its spaces removed.
        EXPECT_EQ(QString(address).remove(QLatin1Char(' ')), textInside(printed, 1, column(138, 239)));
        EXPECT_EQ(QStringLiteral("1,234,567"), textInside(printed, 1, column(241, 273)));
    }
}

TEST_F(ClientListPrintTest, PrintFollowsWhetherARecordIsUnderTheCursor)
{
    FrmClient* w = ui::Forms::get<FrmClient>();
    w->InitForm(0);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(w->btnPrint->isEnabled()) << "browse state after loading";
    w->grdList->setFocus();
    // Focus must be on the grid first, so that the key clicks that follow go to the grid.
    w->grdList->setActiveCell(1, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // to the empty row under the list
    // Processing events lets the cursor move reach the form before the print button's state is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(w->btnPrint->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    // Coming back up lands on customer 1, whose code reaches the code box, and printing is allowed
    // again.
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->btnPrint->isEnabled());
}

} // namespace

} // namespace client_list_print_test
