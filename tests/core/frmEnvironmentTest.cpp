// The shop settings window driven by keys over a real year file: the row read and written back,
// the shared options following the save, the password's stored form, Esc and a refused save, the
// PDF folder of the line printer; and the two protected menus that open this window and the own
// business record.
#include "core/frmEnvironment.h"
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "core/Password.h"
#include "app/frmMain.h"
#include "core/frmSplash.h"
#include "platform/print/LinePrinter.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/FileDialogChecks.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace frm_environment_test {

namespace {

const QString kTitle = QStringLiteral("Orvane");
const QString kSaved = QStringLiteral("저장되었습니다!");
const QString kNotSaved = QStringLiteral("저장하지 않고 종료합니다!");
const QString kSaveFailed = QStringLiteral("데이터 저장 중 오류 발생");
const QString kSelectRow = QStringLiteral("SELECT * FROM Environment");

QString folderRefused(const QString& folder)
{
    return QStringLiteral("PDF 저장 폴더가 없거나 파일을 저장할 수 없습니다.\n") + folder;
}

using drive::focused;
using drive::focusName;

void press(Qt::Key key)
{
    QTest::keyClick(focused(), key);
}

class frmEnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        AppTitle = kTitle;
        AppPath = app.path();
        DBFolder = app.dbFolder();
        yearPath = app.copyYearFile();
        ASSERT_FALSE(yearPath.isEmpty());
        ASSERT_TRUE(OpenYearDB(yearPath));
        // The folder dialog answers with whatever the test put in `chosen`.
        frmEnvironment::setFolderChooser([this](QWidget*, const QString& start) {
            chooserStarts << start;
            return chosen;
        });
    }
    void TearDown() override
    {
        frmEnvironment::setFolderChooser({});
        ui::Forms::destroyAll();
        resetSharedState();
    }

    QString makeFolder(const QString& name) const
    {
        const QString path = QDir(app.path()).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        return path;
    }

    void storeRow(const QString& values)
    {
        execOn(yearPath,
            { QStringLiteral("DELETE FROM Environment"),
                QStringLiteral("INSERT INTO Environment VALUES (%1)").arg(values) });
    }

    QStringList rows() const { return rowsOf(yearPath, kSelectRow); }

    // Opens the window as the main window does and hands it to the test; the message strips shown
    // meanwhile are collected (and closed at once).
    void open(const std::function<void(frmEnvironment*)>& act)
    {
        strips.clear();
        bool shown = false;
        ModalScript script([&](QDialog* dialog) {
            if (drive::takeStrip(dialog, strips)) return;
            auto* form = qobject_cast<frmEnvironment*>(dialog);
            if (!form) {
                ADD_FAILURE() << "unexpected window " << dialog->objectName().toStdString();
                return;
            }
            shown = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("환경 설정"));
            act(form);
        });
        ShowEnvironment(nullptr);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(ui::Forms::isLoaded<frmEnvironment>()) << "the window keeps nothing after it closes";
    }

    template <class T> static T* child(QWidget* form, const char* name)
    {
        auto* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    TempAppFolder app;
    QString yearPath;
    QStringList strips;
    QString chosen; // "" = the operator cancels the folder dialog
    QStringList chooserStarts;
};

// The whole round by keys: the row shown, Enter from row to row, the new values saved, the shared
// options following, and a password the log-in then accepts.
TEST_F(frmEnvironmentTest, OpensOnTheRowAndSavesWhatIsTypedRowByRow)
{
    const QString oldDigest = PasswordDigest(QStringLiteral("old"));
    storeRow(QStringLiteral("1, 0, 1, '100', '299', '%1'").arg(oldDigest));
    LoginPassword = oldDigest;
    StockLinked = false;

    open([&](frmEnvironment* form) {
        EXPECT_TRUE(StockLinked) << "set as the window checks optSlip";
        EXPECT_TRUE(child<QCheckBox>(form, "optSlip")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "optPass")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(form, "optWhole")->isChecked());
        EXPECT_EQ(child<QLineEdit>(form, "txtPost_0")->text(), QStringLiteral("100"));
        EXPECT_EQ(child<QLineEdit>(form, "txtPost_1")->text(), QStringLiteral("299"));
        auto* pass = child<QLineEdit>(form, "txtPass");
        EXPECT_FALSE(pass->text().isEmpty()) << "a stored password shows a placeholder";
        EXPECT_EQ(pass->echoMode(), QLineEdit::Password);

        ASSERT_EQ(focusName(), QStringLiteral("optSlip"));
        // The release of the Enter that closed the password prompt arrives here first.
        QTest::keyRelease(focused(), Qt::Key_Return);
        ASSERT_EQ(focusName(), QStringLiteral("optSlip"));
        press(Qt::Key_Space);
        EXPECT_FALSE(StockLinked) << "optSlip sets the shared option at once";
        const char* const order[] = { "optPass", "optWhole", "txtPost_0", "txtPost_1", "txtPass", "btnSave" };
        for (const char* next : order) {
            press(Qt::Key_Return);
            ASSERT_EQ(focusName(), QString::fromLatin1(next));
            if (focusName() == QStringLiteral("optPass")) press(Qt::Key_Space);
            if (focusName().startsWith(QStringLiteral("txtPost_"))) {
                // A masked box is typed over from its start.
                press(Qt::Key_Home);
                QTest::keyClicks(focused(), focusName().endsWith(QLatin1Char('0')) ? "150" : "250");
            }
            if (focusName() == QStringLiteral("txtPass")) QTest::keyClicks(focused(), QStringLiteral("new1"));
        }
        EXPECT_TRUE(strips.isEmpty());
        press(Qt::Key_Return); // on the button: saves
    });

    EXPECT_EQ(strips, QStringList { kSaved });
    const QStringList saved = rows();
    ASSERT_EQ(saved.size(), 1);
    const QStringList values = saved.first().split(QLatin1Char('|'));
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values.mid(0, 5), (QStringList { "0", "1", "1", "150", "250" }));
    EXPECT_TRUE(IsPasswordDigest(values[5]));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("new1"), values[5]));

    EXPECT_FALSE(StockLinked);
    EXPECT_TRUE(ReportPassword);
    EXPECT_TRUE(WholeFlag);
    EXPECT_EQ(PostFrom, QStringLiteral("150"));
    EXPECT_EQ(PostTo, QStringLiteral("250"));
    EXPECT_EQ(LoginPassword, values[5]);

    // The log-in takes the new password.
    ModalScript logIn([](QDialog* dialog) {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"));
        QTest::keyClicks(box, QStringLiteral("new1"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(RunLogIn());
}

// A postal range typed or pasted with a character that has no place in it ("1,2") is not read as
// another number (12) without a word: the character is refused aloud, a paste whole.
TEST_F(frmEnvironmentTest, APostalRangeWithACharacterOutOfPlaceIsRefusedAloud)
{
    storeRow(QStringLiteral("1, 0, 1, '100', '299', ''"));
    open([&](frmEnvironment* form) {
        auto* from = child<QLineEdit>(form, "txtPost_0");
        auto* to = child<QLineEdit>(form, "txtPost_1");
        child<QCheckBox>(form, "optWhole")->setFocus();
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), from);
        {
            ScriptedResponder messages;
            messages.expect(QStringLiteral("숫자만 입력하십시오!"), kTitle);
            QTest::keyClicks(from, QStringLiteral("1,2"));
            EXPECT_FALSE(messages.pending());
        }
        EXPECT_EQ(from->text(), QStringLiteral("12")) << "the comma went nowhere, and the operator was told";
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), to);
        QGuiApplication::clipboard()->setText(QStringLiteral("3,4"));
        {
            ScriptedResponder messages;
            messages.expect(QStringLiteral("숫자만 입력하십시오!"), kTitle);
            QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
            EXPECT_FALSE(messages.pending());
        }
        EXPECT_EQ(to->text(), QStringLiteral("299")) << "the paste is refused whole";
        QGuiApplication::clipboard()->setText(QStringLiteral(" 345\n"));
        QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(to->text(), QStringLiteral("345")) << "blanks around a paste are no part of it";
        QTest::keyClick(to, Qt::Key_Escape);
    });
}

TEST_F(frmEnvironmentTest, EmptyTableShowsTheSharedOptionsAndInsertsTheFirstRow)
{
    execOn(yearPath, { QStringLiteral("DELETE FROM Environment") });
    StockLinked = false;
    ReportPassword = false;
    WholeFlag = true;
    PostFrom = QStringLiteral("000");
    PostTo = QStringLiteral("999");

    open([&](frmEnvironment* form) {
        EXPECT_FALSE(child<QCheckBox>(form, "optSlip")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "optPass")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(form, "optWhole")->isChecked());
        for (const char* box : { "txtPost_0", "txtPost_1", "txtPass" })
            EXPECT_EQ(child<QLineEdit>(form, box)->text(), QString()) << box;
        child<QPushButton>(form, "btnSave")->click();
    });

    EXPECT_EQ(strips, QStringList { kSaved });
    // Empty postal boxes are two empty texts: no bound for the lookup.
    EXPECT_EQ(rows(), QStringList { QStringLiteral("0|0|1|||") });
    EXPECT_EQ(PostFrom, QString());
    EXPECT_EQ(PostTo, QString());
    EXPECT_EQ(LoginPassword, QString());
}

// The password box decides the stored form: left alone it keeps what the row holds (an older
// plain-text value included), emptied it removes the password, typed it stores the digest of what
// was typed, never of the placeholder.
TEST_F(frmEnvironmentTest, PasswordBoxKeepsClearsOrReplacesTheStoredPassword)
{
    struct Case
    {
        const char* label;
        std::function<void(QLineEdit*)> act;
        const char* opens; // nullptr: the stored value is kept as it is
    };
    const Case cases[] = {
        { "left alone", [](QLineEdit*) {}, nullptr },
        { "focused, left alone",
            [](QLineEdit* box) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_End);
            },
            nullptr },
        { "emptied", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Backspace); }, "" },
        { "typed after a click into it",
            [](QLineEdit* box) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
                QTest::keyClicks(box, QStringLiteral("abc"));
            },
            "abc" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        storeRow(QStringLiteral("0, 0, 1, '', '', 'Secret1'"));
        LoginPassword = QStringLiteral("Secret1");
        open([&](frmEnvironment* form) {
            c.act(child<QLineEdit>(form, "txtPass"));
            child<QPushButton>(form, "btnSave")->click();
        });
        const QString stored = rows().value(0).section(QLatin1Char('|'), 5);
        EXPECT_EQ(LoginPassword, stored);
        if (!c.opens) {
            EXPECT_EQ(stored, QStringLiteral("Secret1"));
        } else if (*c.opens == '\0') {
            EXPECT_EQ(stored, QString());
        } else {
            EXPECT_TRUE(IsPasswordDigest(stored));
            EXPECT_TRUE(PasswordMatches(QString::fromLatin1(c.opens), stored));
        }
    }
}

TEST_F(frmEnvironmentTest, EscLeavesTheTableWhileStockFollowsTheClick)
{
    const QString row = QStringLiteral("0|0|1|100|299|");
    storeRow(QStringLiteral("0, 0, 1, '100', '299', ''"));
    open([&](frmEnvironment* form) {
        QTest::mouseClick(child<QCheckBox>(form, "optSlip"), Qt::LeftButton);
        EXPECT_TRUE(StockLinked);
        QTest::keyClicks(child<QLineEdit>(form, "txtPost_0"), QStringLiteral("555"));
        QTest::keyClick(child<QLineEdit>(form, "txtPost_0"), Qt::Key_Escape);
    });
    EXPECT_EQ(strips, QStringList { kNotSaved });
    EXPECT_EQ(rows(), QStringList { row });
    EXPECT_TRUE(StockLinked) << "keeps what optSlip last set";
    EXPECT_EQ(PostFrom, QString());

    // Closed by its frame: no message, no write.
    open([&](frmEnvironment* form) {
        child<QPushButton>(form, "btnSave")->setFocus();
        QTest::mouseClick(child<QCheckBox>(form, "optPass"), Qt::LeftButton);
        form->close();
    });
    EXPECT_TRUE(strips.isEmpty());
    EXPECT_EQ(rows(), QStringList { row });
    EXPECT_FALSE(ReportPassword);
}

// A save the file refuses says so, keeps the window open with its values, and leaves the old row,
// its password and every shared option as they were; once the file takes it, the same values save.
TEST_F(frmEnvironmentTest, RefusedSaveKeepsTheOldRowPasswordAndOptions)
{
    struct Case
    {
        const char* label;
        QString refusal;
        QString allow; // empty: the table stays unusable
    };
    const Case cases[] = {
        { "update refused",
            QStringLiteral(
                "CREATE TRIGGER refuse BEFORE UPDATE ON Environment BEGIN SELECT RAISE(ABORT, 'no'); END"),
            QStringLiteral("DROP TRIGGER refuse") },
        { "table gone", QStringLiteral("DROP TABLE Environment"), QString() },
    };
    const QString oldDigest = PasswordDigest(QStringLiteral("old"));
    const QString oldRow = QStringLiteral("0|0|1|100|299|") + oldDigest;
    const QString oldFolder = makeFolder(QStringLiteral("old-prints"));
    chosen = makeFolder(QStringLiteral("new-prints"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedResponder messages;
        messages.expect(kSaveFailed, kTitle);
        storeRow(QStringLiteral("0, 0, 1, '100', '299', '%1'").arg(oldDigest));
        print::setPdfFolder(oldFolder);
        LoginPassword = oldDigest;
        ReportPassword = false;
        WholeFlag = true;
        PostFrom = QStringLiteral("100");
        PostTo = QStringLiteral("299");

        open([&](frmEnvironment* form) {
            execOn(yearPath, { c.refusal });
            QTest::keyClick(child<QCheckBox>(form, "optPass"), Qt::Key_Space);
            QTest::keyClick(child<QCheckBox>(form, "optWhole"), Qt::Key_Space);
            auto* from = child<QLineEdit>(form, "txtPost_0");
            from->selectAll();
            QTest::keyClicks(from, QStringLiteral("200"));
            QTest::keyClicks(child<QLineEdit>(form, "txtPass"), QStringLiteral("new1"));
            child<QPushButton>(form, "btnPdfFolder")->click();
            child<QPushButton>(form, "btnSave")->click();

            EXPECT_FALSE(messages.pending()) << "the failure was not reported";
            EXPECT_EQ(print::pdfFolder(), oldFolder) << "the folder follows only a committed save";
            EXPECT_TRUE(form->isVisible()) << "the window stays open";
            EXPECT_TRUE(strips.isEmpty());
            EXPECT_EQ(LoginPassword, oldDigest);
            EXPECT_FALSE(ReportPassword);
            EXPECT_TRUE(WholeFlag);
            EXPECT_EQ(PostFrom, QStringLiteral("100"));
            if (c.allow.isEmpty()) {
                form->close();
                return;
            }
            EXPECT_EQ(rows(), QStringList { oldRow });
            EXPECT_TRUE(PasswordMatches(QStringLiteral("old"), LoginPassword));

            execOn(yearPath, { c.allow });
            child<QPushButton>(form, "btnSave")->click();
        });
        if (c.allow.isEmpty()) {
            EXPECT_TRUE(strips.isEmpty());
            continue;
        }
        EXPECT_EQ(strips, QStringList { kSaved });
        const QStringList saved = rows();
        ASSERT_EQ(saved.size(), 1);
        EXPECT_TRUE(saved.first().startsWith(QStringLiteral("0|1|0|200|299|")))
            << saved.first().toStdString();
        EXPECT_TRUE(PasswordMatches(QStringLiteral("new1"), LoginPassword));
        EXPECT_TRUE(ReportPassword);
        EXPECT_FALSE(WholeFlag);
        EXPECT_EQ(print::pdfFolder(), chosen);
    }
}

// The folder chosen with the button shows in the box and takes the print jobs only once the window
// saves; a cancelled dialog and Esc change nothing, and the clear button sends the jobs back to paper.
TEST_F(frmEnvironmentTest, PdfFolderChosenWithTheButtonTakesThePrintsOnceSaved)
{
    const QString folder = makeFolder(QStringLiteral("prints"));
    storeRow(QStringLiteral("0, 0, 1, '100', '299', ''"));
    ASSERT_EQ(print::pdfFolder(), QString());

    open([&](frmEnvironment* form) {
        auto* box = child<QLineEdit>(form, "txtPdfFolder");
        EXPECT_EQ(box->text(), QString()) << "no folder: printing on paper";
        EXPECT_TRUE(box->isReadOnly());
        auto* button = child<QPushButton>(form, "btnPdfFolder");
        button->click(); // cancelled
        EXPECT_EQ(box->text(), QString());
        EXPECT_EQ(chooserStarts.value(0), QDir::homePath());

        chosen = folder + QStringLiteral("/");
        button->setFocus();
        press(Qt::Key_Return); // a focused button takes Enter as a click
        EXPECT_EQ(box->text(), folder);
        EXPECT_EQ(focusName(), QStringLiteral("btnPdfFolder"));
        EXPECT_EQ(print::pdfFolder(), QString()) << "nothing changes before the save";
        child<QPushButton>(form, "btnSave")->click();
    });
    EXPECT_EQ(strips, QStringList { kSaved });
    EXPECT_EQ(print::pdfFolder(), folder);
    EXPECT_EQ(rows(), QStringList { QStringLiteral("0|0|1|100|299|") });
    EXPECT_TRUE(QDir(folder).isEmpty()) << "the check of the folder left a file behind";

    chosen.clear();
    chooserStarts.clear();
    open([&](frmEnvironment* form) {
        EXPECT_EQ(child<QLineEdit>(form, "txtPdfFolder")->text(), folder);
        child<QPushButton>(form, "btnPdfFolder")->click();
        EXPECT_EQ(chooserStarts, QStringList { folder }) << "the dialog opens on the folder in use";
        EXPECT_EQ(child<QLineEdit>(form, "txtPdfFolder")->text(), folder) << "kept when cancelled";
        child<QPushButton>(form, "btnPdfClear")->click();
        EXPECT_EQ(child<QLineEdit>(form, "txtPdfFolder")->text(), QString());
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_EQ(strips, QStringList { kNotSaved });
    EXPECT_EQ(print::pdfFolder(), folder);

    open([&](frmEnvironment* form) {
        child<QPushButton>(form, "btnPdfClear")->click();
        child<QPushButton>(form, "btnSave")->click();
    });
    EXPECT_EQ(strips, QStringList { kSaved });
    EXPECT_EQ(print::pdfFolder(), QString());
}

// A folder that is gone, is a file, or takes no new file (even for root) is refused before anything
// is written: the row, the options and the folder in use stay, and the window stays open for another.
TEST_F(frmEnvironmentTest, PdfFolderThatCannotTakeFilesIsRefusedAndNothingIsSaved)
{
    const QString inUse = makeFolder(QStringLiteral("prints"));
    const QString file = QDir(app.path()).filePath(QStringLiteral("not-a-folder.pdf"));
    {
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFileInfo(QStringLiteral("/proc")).isDir());
    struct Case
    {
        const char* label;
        QString folder;
    };
    const Case cases[] = {
        { "missing", QDir(app.path()).filePath(QStringLiteral("gone")) },
        { "a file", file },
        { "read-only file system", QStringLiteral("/proc") },
    };
    const QString row = QStringLiteral("0|0|1|100|299|");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        storeRow(QStringLiteral("0, 0, 1, '100', '299', ''"));
        print::setPdfFolder(inUse);
        ReportPassword = false;
        chosen = c.folder;
        ScriptedResponder messages;
        messages.expect(folderRefused(c.folder), kTitle);

        open([&](frmEnvironment* form) {
            QTest::keyClick(child<QCheckBox>(form, "optPass"), Qt::Key_Space);
            child<QPushButton>(form, "btnPdfFolder")->click();
            child<QPushButton>(form, "btnSave")->click();

            EXPECT_FALSE(messages.pending()) << "the refusal was not reported";
            EXPECT_TRUE(form->isVisible()) << "the window stays open";
            EXPECT_TRUE(strips.isEmpty());
            EXPECT_EQ(rows(), QStringList { row });
            EXPECT_FALSE(ReportPassword);
            EXPECT_EQ(print::pdfFolder(), inUse);
            EXPECT_EQ(child<QLineEdit>(form, "txtPdfFolder")->text(), c.folder);

            // Back to paper, the rest saves.
            child<QPushButton>(form, "btnPdfClear")->click();
            child<QPushButton>(form, "btnSave")->click();
        });
        EXPECT_EQ(strips, QStringList { kSaved });
        EXPECT_EQ(rows(), QStringList { QStringLiteral("0|1|1|100|299|") });
        EXPECT_EQ(print::pdfFolder(), QString());
    }
}

// The menus of the shop settings and the own business record: always behind the shop password.
TEST_F(frmEnvironmentTest, ProtectedMenusOpenTheirWindowsOnlyAfterTheRightPassword)
{
    struct Case
    {
        const char* menu;
        const char* window;
        const char* typed;
        bool opens;
    };
    const Case cases[] = {
        { "mnu환경설정", "frmEnvironment", "1234", true },
        { "mnu환경설정", "frmEnvironment", "123", false },
        { "mnu사용자등록", "frmUser", "1234", true },
        { "mnu사용자등록", "frmUser", "", false },
    };
    LoginPassword = QStringLiteral("1234"); // an older plain-text password: cheap to check
    frmMain* main = ui::Forms::get<frmMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " / " + c.typed);
        QStringList shown;
        ModalScript script([&](QDialog* dialog) {
            shown << dialog->objectName();
            if (dialog->objectName() == QStringLiteral("frmPass")) {
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"));
                QTest::keyClicks(box, QString::fromUtf8(c.typed));
                QTest::keyClick(box, Qt::Key_Return);
            } else if (dialog->objectName() == QStringLiteral("frmMsgBox")) {
                dialog->close();
            } else {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        ScriptedResponder messages;
        if (!c.opens) messages.expect(QStringLiteral("암호가 맞지 않습니다.   "), kTitle);
        auto* action = main->findChild<QAction*>(QString::fromUtf8(c.menu));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        QStringList expected { QStringLiteral("frmPass") };
        if (c.opens) expected << QString::fromLatin1(c.window) << QStringLiteral("frmMsgBox");
        EXPECT_EQ(shown, expected);
    }
}

// The real folder dialog behind 폴더(&F): the program's words, its dates whole, and it starts where the
// prints go now.
TEST_F(frmEnvironmentTest, ThePdfFolderDialogSpeaksKoreanAndCutsNothing)
{
    const QString folder = makeFolder(QStringLiteral("prints"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("2026년 12월")));
    print::setPdfFolder(folder);
    frmEnvironment::setFolderChooser({});
    bool checked = false;
    open([&](frmEnvironment* form) {
        ModalScript dialogScript([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr) << dialog->objectName().toStdString();
            EXPECT_EQ(QDir(files->directory()).canonicalPath(), QDir(folder).canonicalPath());
            dialogs::expectSpeaksKorean(files);
            checked = true;
            dialog->reject();
        });
        child<QPushButton>(form, "btnPdfFolder")->click();
        form->reject();
    });
    EXPECT_TRUE(checked);
}

} // namespace

} // namespace frm_environment_test
