// The register's printed lists: the class shown and the answer to the sort question reach the report
// engine, which lists the start-up year's Customer rows of that class in that order.
#include "customers/FrmClient.h"

#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

const QString kSortQuestion
    = QStringLiteral("코드순으로 정렬할까요?\r\n\r\n[   예   ] - 코드순\r\n[아니오] - 상호순");

class ClientListPrintTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        const QDir installed(QStringLiteral(ORVANE_TEST_BINARY_DIR "/app/Rpt"));
        for (const char* file : { "ClientList.rpt", "PurchList.rpt" })
            ASSERT_TRUE(QFile::copy(installed.filePath(QLatin1String(file)),
                QDir(app.path()).filePath(QStringLiteral("Rpt/") + QLatin1String(file))));
        exec({ QStringLiteral(
            "INSERT INTO Customer (Code, Section, C_Name, TotNoPay) VALUES "
            "(1, 0, '다온상사', 1000), (2, 0, '가나보일러', 2000), (3, 2, '라온도매', 3000), "
            "(4, 2, '가람도매', 4000), (5, 1, '한빛정유', 5000)") });
    }
};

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
    const QStringList all { "다온상사", "가나보일러", "라온도매", "가람도매", "한빛정유" };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 wholesale %2 names %3")
                         .arg(c.mode)
                         .arg(c.wholesale)
                         .arg(c.names.join(','))
                         .toStdString());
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
        delete preview;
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
    w->grdList->setActiveCell(1, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // to the empty row under the list
    QApplication::processEvents();
    EXPECT_FALSE(w->btnPrint->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->btnPrint->isEnabled());
}

} // namespace
