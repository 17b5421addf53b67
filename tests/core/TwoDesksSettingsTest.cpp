// Two desks on one year file saving the shop settings and the shop's own business record, each
// window on a connection of its own: the table keeps one row, a stale save leaves the other desk's
// values (its password above all) and is said, and an older copy's extra rows stop counting.
#include "core/frmEnvironment.h"
#include "core/frmUser.h"

#include "core/CoreFixture.h"
#include "core/Global.h"
#include "core/Password.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace two_desks_settings_test {

namespace {

const QString kTitle = QStringLiteral("Orvane");

class TwoDesksSettingsTest : public ::testing::Test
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
        deskA = ActiveDB;
        deskB = dao::Database::open(yearPath);
        ASSERT_TRUE(deskB);
        // The strips saying "saved" close at once; any other window is a fault.
        script = std::make_unique<ModalScript>([this](QDialog* dialog) {
            if (!drive::takeStrip(dialog, strips)) ADD_FAILURE() << dialog->objectName().toStdString();
        });
    }
    void TearDown() override
    {
        script.reset();
        ActiveDB = deskA;
        ui::Forms::destroyAll();
        resetSharedState();
    }

    // The window of one desk, loaded on that desk's connection as the main window loads it.
    template <class Form> std::unique_ptr<Form> openAt(const DbPtr& desk)
    {
        ActiveDB = desk;
        auto form = std::make_unique<Form>();
        EXPECT_TRUE(form->readOk());
        return form;
    }
    template <class T> static T* child(QWidget* form, const QString& name)
    {
        auto* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Saves from that desk's window, which is to say `message` (none: nothing but its strips); what
    // the operator was told is returned.
    QStringList save(QWidget* form, const DbPtr& desk, const QString& message = {})
    {
        ActiveDB = desk;
        strips.clear();
        ScriptedResponder told;
        if (!message.isEmpty()) told.expect(message, kTitle);
        child<QPushButton>(form, QStringLiteral("btnSave"))->click();
        QStringList said = told.shown();
        said += strips;
        return said;
    }
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    QStringList rows(const QString& table) const
    {
        return rowsOf(yearPath, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    }

    TempAppFolder app;
    QString yearPath;
    DbPtr deskA, deskB;
    QStringList strips;
    std::unique_ptr<ModalScript> script;
};

TEST_F(TwoDesksSettingsTest, AStaleSettingsSaveLeavesTheOtherDesksNewPasswordAndIsSaid)
{
    const QString oldDigest = PasswordDigest(QStringLiteral("old1"));
    execOn(yearPath, { QStringLiteral("INSERT INTO Environment VALUES (0, 0, 1, '100', '299', '%1')").arg(oldDigest) });

    auto a = openAt<frmEnvironment>(deskA);
    {
        auto b = openAt<frmEnvironment>(deskB);
        retype(child<QLineEdit>(b.get(), QStringLiteral("txtPass")), QStringLiteral("new2"));
        EXPECT_EQ(save(b.get(), deskB), QStringList { QStringLiteral("저장되었습니다!") });
    }
    const QStringList afterB = rows(QStringLiteral("Environment"));
    ASSERT_EQ(afterB.size(), 1);
    ASSERT_TRUE(PasswordMatches(QStringLiteral("new2"), afterB[0].section(QLatin1Char('|'), 5)));

    // Desk A only ticks an option: its save would write back the password it read.
    QTest::keyClick(child<QCheckBox>(a.get(), QStringLiteral("optSlip")), Qt::Key_Space);
    EXPECT_EQ(save(a.get(), deskA, MsgChangedElsewhere), QStringList { MsgChangedElsewhere });
    EXPECT_EQ(rows(QStringLiteral("Environment")), afterB);
    EXPECT_EQ(a->result(), 0) << "the window stays for another try";
    EXPECT_FALSE(child<QCheckBox>(a.get(), QStringLiteral("optSlip"))->isChecked()) << "it shows what is stored";

    // From what is stored, A's option goes in and B's password stays.
    QTest::keyClick(child<QCheckBox>(a.get(), QStringLiteral("optSlip")), Qt::Key_Space);
    EXPECT_EQ(save(a.get(), deskA), QStringList { QStringLiteral("저장되었습니다!") });
    const QStringList afterA = rows(QStringLiteral("Environment"));
    ASSERT_EQ(afterA.size(), 1);
    EXPECT_TRUE(afterA[0].startsWith(QStringLiteral("1|0|1|100|299|"))) << afterA[0].toStdString();
    EXPECT_TRUE(PasswordMatches(QStringLiteral("new2"), afterA[0].section(QLatin1Char('|'), 5)));
}

TEST_F(TwoDesksSettingsTest, TwoDesksSavingIntoTheEmptyTablesMakeOneRowEach)
{
    struct Case
    {
        const char* table;
        std::function<std::unique_ptr<QDialog>(const DbPtr&)> open;
        std::function<void(QDialog*, const QString&)> type;
    };
    const Case cases[] = {
        { "Environment", [this](const DbPtr& desk) -> std::unique_ptr<QDialog> { return openAt<frmEnvironment>(desk); },
            [](QDialog* form, const QString& text) {
                retype(child<QLineEdit>(form, QStringLiteral("txtPost_0")), text);
            } },
        { "User", [this](const DbPtr& desk) -> std::unique_ptr<QDialog> { return openAt<frmUser>(desk); },
            [](QDialog* form, const QString& text) {
                retype(child<QLineEdit>(form, QStringLiteral("txtInput_0")), text);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        auto a = c.open(deskA);
        auto b = c.open(deskB);
        c.type(b.get(), QStringLiteral("222"));
        c.type(a.get(), QStringLiteral("111"));
        EXPECT_FALSE(save(b.get(), deskB).contains(MsgChangedElsewhere));
        EXPECT_EQ(save(a.get(), deskA, MsgChangedElsewhere), QStringList { MsgChangedElsewhere });
        ASSERT_EQ(rows(table).size(), 1);
        EXPECT_TRUE(rows(table)[0].contains(QStringLiteral("222")));

        // A now shows B's row; its next save changes that row, still one.
        c.type(a.get(), QStringLiteral("111"));
        EXPECT_FALSE(save(a.get(), deskA).contains(MsgChangedElsewhere));
        ASSERT_EQ(rows(table).size(), 1);
        EXPECT_TRUE(rows(table)[0].contains(QStringLiteral("111")));
    }
}

// A copy made before saves kept to one row may hold two: the window shows the later one, and its
// save leaves only that row, so the other is never read again.
TEST_F(TwoDesksSettingsTest, AnOlderCopysTwoRowsBecomeTheNewerOneAtTheNextSave)
{
    execOn(yearPath, { QStringLiteral("INSERT INTO Environment VALUES (0, 0, 1, '000', '999', NULL), "
                                      "(0, 0, 1, '100', '299', NULL)"),
                         QStringLiteral("INSERT INTO User (Company) VALUES ('옛상호'), ('오름유통')") });
    {
        auto form = openAt<frmEnvironment>(deskA);
        EXPECT_EQ(child<QLineEdit>(form.get(), QStringLiteral("txtPost_0"))->text(), QStringLiteral("100"));
        QTest::keyClick(child<QCheckBox>(form.get(), QStringLiteral("optSlip")), Qt::Key_Space);
        EXPECT_EQ(save(form.get(), deskA), QStringList { QStringLiteral("저장되었습니다!") });
    }
    EXPECT_EQ(rows(QStringLiteral("Environment")), QStringList { QStringLiteral("1|0|1|100|299|") });
    {
        auto form = openAt<frmUser>(deskA);
        EXPECT_EQ(child<QLineEdit>(form.get(), QStringLiteral("txtInput_0"))->text(), QStringLiteral("오름유통"));
        retype(child<QLineEdit>(form.get(), QStringLiteral("txtInput_1")), QStringLiteral("이오름"));
        EXPECT_EQ(save(form.get(), deskA), QStringList { QStringLiteral("저장되었습니다!") });
    }
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT Company, Name FROM User")),
        QStringList { QStringLiteral("오름유통|이오름") });
}

} // namespace

} // namespace two_desks_settings_test
