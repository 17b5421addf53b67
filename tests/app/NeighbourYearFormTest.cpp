// The other year's file, read beside the one the program works in, as an earlier version left it: its
// figures stored as text ('120,000'). It is put in form by the start-up's own pass before the
// previous-year panel or a report reads a line of it, with the same wait for another desk writing it
// and the same refusal of a file that cannot be changed.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/StoredValues.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "reports/ReportFrame.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/ReadOnlyFile.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace neighbour_year_form_test {

namespace {

// The dealer's folder with one year file turned back into an earlier version's: its sales stored as
// text ('120,000'), the file not marked as put in form; the program then started in the other year.
class OlderYearFileTest : public AppFolderTest
{
protected:
    void startBeside(const QString& olderName, const QDate& day)
    {
        resetSharedState();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        m_older = QDir(m_app.dbFolder()).filePath(olderName);
        makeOlder();
        ASSERT_TRUE(rowsOf(older(), QStringLiteral("PRAGMA user_version")) == QStringList { QStringLiteral("0") });
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, day));
        m_main = ui::Forms::get<frmMain>();
        m_main->show();
    }
    void TearDown() override
    {
        dealer_folder::CloseProgram();
        shell::setToday(QDate());
        AppFolderTest::TearDown();
    }

    void makeOlder() const
    {
        execOn(older(),
            { QStringLiteral("PRAGMA ignore_check_constraints = ON"),
                QStringLiteral("UPDATE Trade SET SaleUnit = printf('%,d', SaleUnit), SaleAll = printf('%,d', SaleAll), "
                               "Collect = printf('%,d', Collect) WHERE Section = 1 AND typeof(SaleAll) <> 'text'"),
                QStringLiteral("PRAGMA user_version = 0") });
    }
    QString older() const { return m_older; }
    QString storedSale() const
    {
        return rowsOf(older(), QStringLiteral("SELECT typeof(SaleAll), SaleAll, Collect FROM Trade WHERE Section = 1"))
            .join(u'\n');
    }

    // The filled rows of a list, the first cols cells of each.
    static QStringList listed(ReportFrame* w, int cols)
    {
        QStringList rows;
        for (int r = 1; r <= w->filledRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= cols; ++c)
                cells << GetCellText(w->grdList, c, r);
            rows << cells.join(u'|');
        }
        return rows;
    }

    QString m_older;
    frmMain* m_main = nullptr;
    TerminateCatcher m_ending;
};

// Last year's file (OIL2026.MDB: the sale of 2026-11-20, 100 L at 1,200 with 20,000 collected) is the
// older one, read from 2027-01-06: at one desk, while another desk writes it, and read-only.
class NeighbourYearFormTest : public OlderYearFileTest, public ::testing::WithParamInterface<Beside>
{
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        startBeside(dealer_folder::kOldYearFile, QDate(2027, 1, 6));
    }

    // What the reader is given while another desk writes the file, or it is read-only: the wait box
    // seen (the other desk let go there), and the pass's refusal.
    template <typename Read>
    void readBeside(Read read)
    {
        std::unique_ptr<DbPeer> deskB;
        std::unique_ptr<ReadOnlyFile> readOnly;
        if (GetParam() == Beside::ADeskWriting) {
            deskB = std::make_unique<DbPeer>(QStringList { QStringLiteral("holdwrite"), older() }, m_app.settingsFolder());
            ASSERT_TRUE(deskB->waitReady()) << deskB->errors().toStdString();
        }
        if (GetParam() == Beside::ReadOnly) {
            readOnly = std::make_unique<ReadOnlyFile>(older());
            ASSERT_TRUE(readOnly->held()) << "a read-only mount could not be made here";
        }
        QStringList waits;
        ModalScript waitBox([&](QDialog* d) {
            if (d->objectName() != QLatin1String("waitMessageBox")) return;
            waits << d->objectName();
            if (deskB) deskB->release();
        });
        read();
        if (deskB) {
            EXPECT_EQ(deskB->finish(), QStringLiteral("ready\ncommitted\n"));
            EXPECT_EQ(waits, QStringList { QStringLiteral("waitMessageBox") });
        } else {
            EXPECT_TRUE(waits.isEmpty());
        }
    }

    // The pass's refusal of a file it cannot change, naming the file as a reader's refusals do.
    static QString readOnlyRefusal()
    {
        return QStringLiteral("OIL2026.MDB 파일을 읽을 수 없습니다. 연도 파일을 이 판의 형식으로 바꾸지 못해 파일을 그대로 "
                              "두었습니다.\r\n읽기 전용 파일이라 바꿀 수 없습니다.");
    }
};

// The sales entry's panel of last year's lines for 한빛상회: the sale 120,000 with 100,000 left
// unpaid, as its own year shows it.
TEST_P(NeighbourYearFormTest, ThePreviousYearPanelReadsLastYearsFileInForm)
{
    m_main->OpenTrade(SectionSale);
    auto* w = qobject_cast<frmTrade*>(ui::Forms::find(QStringLiteral("frmTrade")));
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    readBeside([&] {
        ScriptedResponder noBox;
        w->chkLastYear->click();
        w->LoadTradeList(QStringLiteral("1"), true);
    });
    grid::Grid* g = w->grdLastYear;
    if (GetParam() == Beside::ReadOnly) {
        EXPECT_EQ(w->lblLastYearNote->text(), readOnlyRefusal());
        EXPECT_EQ(g->maxRows(), 0);
        EXPECT_EQ(storedSale(), "text|120,000|20,000");
        return;
    }
    EXPECT_EQ(w->lblLastYearNote->text(), QString());
    ASSERT_EQ(g->maxRows(), 1);
    EXPECT_EQ(GetCellText(g, ColDate, 1), QStringLiteral("11-20"));
    EXPECT_EQ(GetCellText(g, ColAmount, 1), QStringLiteral("120000"));
    EXPECT_EQ(GetCellText(g, ColCollect, 1), QStringLiteral("20000"));
    EXPECT_EQ(GetCellText(g, ColUnpaid, 1), QStringLiteral("100000"));
    EXPECT_EQ(storedSale(), "integer|120000|20000");
}

// Two reports asked in the new year: the receivables over both years (50,000 owed when 2026 began,
// 120,000 bought and 20,000 paid in November, 60,000 bought in January) and the list by date of
// November, which reads last year's file alone.
TEST_P(NeighbourYearFormTest, ReportsReadLastYearsFileInForm)
{
    struct Report
    {
        const char* menu;
        const char* window;
        const char* first;
        const char* last;
        int cols;
        const char* row;
    };
    const Report reports[] = {
        { "mnu판매미수금", "frmAmount", "2026-11-01", "2027-01-05", 6, "한빛상회|50000|180000|0|20000|210000" },
        { "mnu판매일자별", "frmDealDate", "2026-11-01", "2026-11-30", 9,
            "2026-11-20|한빛상회|실내등유|100|1200|120000|0|20000|100000" },
    };
    for (const Report& report : reports) {
        SCOPED_TRACE(report.window);
        makeOlder();
        m_main->MenuClick(QString::fromUtf8(report.menu));
        auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QString::fromLatin1(report.window)));
        ASSERT_NE(w, nullptr);
        drive::showActive(w);
        const QStringList before = listed(w, report.cols);
        readBeside([&] {
            ScriptedResponder answers;
            if (GetParam() == Beside::ReadOnly) answers.expect(readOnlyRefusal(), QStringLiteral("Orvane"));
            w->txtInput_1->setText(QString::fromLatin1(report.first));
            w->txtInput_2->setText(QString::fromLatin1(report.last));
            w->btnSearch->click();
            EXPECT_FALSE(answers.pending());
        });
        if (GetParam() == Beside::ReadOnly) {
            // Refused, the list shown before stays.
            EXPECT_EQ(listed(w, report.cols), before);
            EXPECT_EQ(storedSale(), "text|120,000|20,000");
        } else {
            EXPECT_EQ(listed(w, report.cols), QStringList { QString::fromUtf8(report.row) });
            EXPECT_EQ(storedSale(), "integer|120000|20000");
        }
        ui::Forms::destroyAll();
        m_main = ui::Forms::get<frmMain>();
        m_main->show();
    }
}

// Started in the old year (2026-12-28), the new year's file is the older one (January's sale of
// 60,000 stored as text): the receivables over both years read it in form.
class NextYearFormTest : public OlderYearFileTest
{
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        startBeside(dealer_folder::kNewYearFile, QDate(2026, 12, 28));
    }
};

TEST_F(NextYearFormTest, TheReceivablesOverBothYearsReadTheNewYearsFileInForm)
{
    ASSERT_EQ(storedSale(), "text|60,000|0");
    m_main->MenuClick(QStringLiteral("mnu판매미수금"));
    auto* w = qobject_cast<ReportFrame*>(ui::Forms::find(QStringLiteral("frmAmount")));
    ASSERT_NE(w, nullptr);
    drive::showActive(w);
    {
        ScriptedResponder noBox;
        w->txtInput_1->setText(QStringLiteral("2026-11-01"));
        w->txtInput_2->setText(QStringLiteral("2027-01-05"));
        w->btnSearch->click();
    }
    EXPECT_EQ(listed(w, 6), QStringList { QStringLiteral("한빛상회|50000|180000|0|20000|210000") });
    EXPECT_EQ(storedSale(), "integer|60000|0");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NeighbourYearFormTest, ::testing::Values(Beside::Nobody, Beside::ADeskWriting, Beside::ReadOnly), besideName);

} // namespace

} // namespace neighbour_year_form_test
