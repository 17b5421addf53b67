// The main window's side of backups: the menu entries start the archiver and close the program
// without the exit dialog; closing the program offers the dialog first, while the window is shown and
// before anything of the exit has happened, and a cancel there keeps everything.
#include "app/frmMain.h"

#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "links/BackUpStandIn.h"
#include "links/FrmSeeIDStanbyList.h"
#include "links/modBackUp.h"
#include "platform/dao/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace frm_main_back_up_test {

namespace {

// A child window that will not close now (the tax invoice while it prints, the address clean-up while
// it runs), and lets go once told.
class StubbornWindow : public QWidget
{
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse) event->ignore();
        else event->accept();
    }
};

class frmMainBackUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetExitForBackUpForTests();
        AppTitle = QStringLiteral("Orvane");
        AppPath = app.path();
        DBFolder = app.dbFolder();
        ASSERT_TRUE(installBackUpStandIn(app.path()));
        const QString path = QDir(app.dbFolder()).filePath(QStringLiteral("OIL2026.MDB"));
        ASSERT_TRUE(dao::Database::create(path));
        ActiveDB = dao::Database::open(path);
        ASSERT_TRUE(ActiveDB);
        ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TABLE VCharge (Code INTEGER)")), 0);
        ASSERT_TRUE(HoldDataFolder(app.dbFolder()));
    }
    void TearDown() override
    {
        waitForStandInToEnd();
        ui::Forms::destroyAll();
        ReleaseDataFolder();
        ActiveDB.reset();
        ResetExitForBackUpForTests();
    }

    frmMain* shownMain()
    {
        frmMain* main = ui::Forms::get<frmMain>();
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        ui::Forms::get<FrmSeeIDStanbyList>()->show();
        // A child window the operator works in (the sales entry, say).
        auto* work = new QWidget;
        work->setObjectName(QStringLiteral("frmWorkOpen"));
        main->ShowChild(work);
        child = work;
        EXPECT_TRUE(child->isVisible());
        return main;
    }

    QPointer<QWidget> child;

    TempAppFolder app;
};

// The dialog comes first: the window still shown, its child windows still open, the waiting list still there, the work tables and
// the mark on the data folder still in place. A cancel leaves all of that; a backup starts the
// archiver and the exit runs to its end, letting go of the data folder last.
TEST_F(frmMainBackUpTest, ClosingOffersTheBackupBeforeAnythingElse)
{
    struct Case
    {
        const char* label;
        const char* button;
        bool ends;
        std::optional<QStringList> arguments;
    };
    const Case cases[] = {
        { "취소", "btnResult_3", false, std::nullopt },
        { "하드백업", "btnResult_1", true, QStringList {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        frmMain* main = shownMain();
        int shown = 0;
        ModalScript choose([&](QDialog* dialog) {
            ++shown;
            EXPECT_EQ(dialog->objectName(), QStringLiteral("frmMsgBackUp"));
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(child && child->isVisible()) << "the child windows are still open";
            EXPECT_TRUE(ui::Forms::isLoaded<FrmSeeIDStanbyList>());
            EXPECT_TRUE(ActiveDB->findTable(QStringLiteral("VCharge")).has_value());
            EXPECT_TRUE(DataFolderHeld());
            dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        });
        ScriptedResponder none;
        TerminateCatcher ended;
        if (c.ends) {
            EXPECT_THROW(main->close(), ui::ProgramTerminated);
        } else {
            EXPECT_NO_THROW(main->close());
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(standInArguments(app.path(), c.arguments ? 5000 : 300), c.arguments);
        if (!c.ends) {
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(child && child->isVisible()) << "a cancel leaves the child windows open";
        }
        EXPECT_EQ(ui::Forms::isLoaded<FrmSeeIDStanbyList>(), !c.ends);
        EXPECT_EQ(DataFolderHeld(), !c.ends) << "the archiver may begin only once the program let go";
        EXPECT_EQ(ActiveDB->isOpen(), !c.ends);
    }
}

// The three entries: the question, the archiver with its argument, and the program closed without
// the exit dialog; a No keeps the program open.
TEST_F(frmMainBackUpTest, MenuEntriesStartTheArchiverAndClose)
{
    struct Case
    {
        const char* entry;
        QString title;
        QStringList arguments;
    };
    const Case cases[] = {
        { "mnu자료백업", QStringLiteral("데이터 백업(하드)"), {} },
        { "mnuDataManagerAS", QStringLiteral("데이터 백업(AS)"), { QStringLiteral("AS") } },
        { "mnuDataManagerDN", QStringLiteral("데이터 내려받기"), { QStringLiteral("UNZIP") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ResetExitForBackUpForTests();
        HoldDataFolder(app.dbFolder());
        ActiveDB = dao::Database::open(QDir(app.dbFolder()).filePath(QStringLiteral("OIL2026.MDB")));
        frmMain* main = shownMain();
        QAction* action = main->findChild<QAction*>(QString::fromUtf8(c.entry));
        ASSERT_TRUE(action && action->isEnabled());
        ModalScript unexpected([](QDialog* dialog) {
            ADD_FAILURE() << "a dialog showed: " << dialog->objectName().toStdString();
            dialog->reject();
        });
        TerminateCatcher ended;
        {
            ScriptedResponder answers;
            answers.expectContains(QStringLiteral("계속하시겠습니까?"), ui::Answer::No);
            action->trigger();
            EXPECT_EQ(answers.requests().value(0).title, c.title);
        }
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(standInArguments(app.path(), 300), std::nullopt);

        ScriptedResponder answers;
        answers.expectContains(QStringLiteral("계속하시겠습니까?"), ui::Answer::Yes);
        EXPECT_THROW(action->trigger(), ui::ProgramTerminated);
        EXPECT_EQ(standInArguments(app.path()), c.arguments);
        EXPECT_FALSE(DataFolderHeld());
        ui::Forms::destroyAll();
    }
}

// A child that refuses to close after the backup was chosen: no archiver is started to wait for a
// program that stays open, and the next close asks again; once the child lets go, the backup starts.
// The menu's backup the same way.
TEST_F(frmMainBackUpTest, AChildThatStaysOpenKeepsTheArchiverFromStarting)
{
    frmMain* main = shownMain();
    auto* stubborn = new StubbornWindow;
    stubborn->setObjectName(QStringLiteral("frmStubborn"));
    main->ShowChild(stubborn);
    QPointer<StubbornWindow> held = stubborn;
    int shown = 0;
    ModalScript choose([&](QDialog* dialog) {
        ++shown;
        dialog->findChild<QPushButton*>(QStringLiteral("btnResult_1"))->click();
    });
    TerminateCatcher ended;
    {
        ScriptedResponder none;
        EXPECT_NO_THROW(main->close());
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(standInArguments(app.path(), 500), std::nullopt) << "the archiver started while the program stays open";
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(held && held->isVisible());
    EXPECT_TRUE(DataFolderHeld());
    EXPECT_FALSE(IsExitForBackUp());

    QAction* backup = main->findChild<QAction*>(QStringLiteral("mnu자료백업"));
    ASSERT_TRUE(backup && backup->isEnabled());
    {
        ScriptedResponder answers;
        answers.expectContains(QStringLiteral("계속하시겠습니까?"), ui::Answer::Yes);
        EXPECT_NO_THROW(backup->trigger());
    }
    EXPECT_EQ(standInArguments(app.path(), 500), std::nullopt);
    EXPECT_TRUE(main->isVisible());

    held->refuse = false;
    ScriptedResponder none;
    EXPECT_THROW(main->close(), ui::ProgramTerminated);
    EXPECT_EQ(shown, 2) << "the next close asks again";
    EXPECT_EQ(standInArguments(app.path(), 5000), QStringList {});
    EXPECT_FALSE(DataFolderHeld());
}

} // namespace

} // namespace frm_main_back_up_test
