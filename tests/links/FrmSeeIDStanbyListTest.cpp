// The waiting list's window: what waits, deleting single entries or all, hiding on its close box,
// and its position kept across runs.
#include "links/FrmSeeIDStanbyList.h"

#include "core/Global.h"
#include "links/CallerQueue.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace frm_see_id_stanby_list_test {

namespace {

const QString kSection = QStringLiteral("환경설정");
const QString kLeft = QStringLiteral("발신번호대기창x");
const QString kTop = QStringLiteral("발신번호대기창y");

class FrmSeeIDStanbyListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTitle = QStringLiteral("Orvane");
        CallerQueue::instance().clear();
        shell::setToday(QDate(2026, 3, 15));
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        CallerQueue::instance().clear();
        shell::setToday(QDate());
    }

    static QListWidget* list(FrmSeeIDStanbyList* w) { return w->findChild<QListWidget*>(QStringLiteral("List1")); }
    static QStringList shown(FrmSeeIDStanbyList* w)
    {
        QStringList texts;
        for (int row = 0; row < list(w)->count(); ++row)
            texts << list(w)->item(row)->text();
        return texts;
    }
    static QStringList numbers(FrmSeeIDStanbyList* w)
    {
        QStringList cut;
        for (const QString& text : shown(w))
            cut << text.section(u' ', 0, 0);
        return cut;
    }
    // Closed as the program's end closes it: hidden first, then closed.
    static void closeAtTheEnd()
    {
        ui::Forms::find(QStringLiteral("FrmSeeIDStanbyList"))->hide();
        EXPECT_TRUE(ui::Forms::unload<FrmSeeIDStanbyList>());
    }

    TempAppFolder app;
};

TEST_F(FrmSeeIDStanbyListTest, ListsWhatWaitsAndHidesOnItsCloseBox)
{
    EnqueueCallerNumber(QStringLiteral("0212345678"));
    FrmSeeIDStanbyList* w = ui::Forms::get<FrmSeeIDStanbyList>();
    EXPECT_FALSE(w->isVisible());
    drive::showActive(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("발신번호 처리 대기"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("List1"));
    EXPECT_EQ(list(w)->selectionMode(), QAbstractItemView::ExtendedSelection);
    ASSERT_EQ(shown(w).size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0212345678 \\[2026-03-15 \\d\\d:\\d\\d:\\d\\d\\]$"))
                    .match(shown(w).at(0))
                    .hasMatch());

    // A caller arriving, and one taken by the sales entry, show at once.
    EnqueueCallerNumber(QStringLiteral("01098765432"));
    EXPECT_EQ(numbers(w), (QStringList { "0212345678", "01098765432" }));
    EXPECT_EQ(DequeueCallerNumber(), QStringLiteral("0212345678"));
    EXPECT_EQ(numbers(w), QStringList { "01098765432" });

    // The close box hides it; the callers still wait and come back when it is shown again.
    EXPECT_FALSE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui::Forms::isLoaded<FrmSeeIDStanbyList>());
    EnqueueCallerNumber(QStringLiteral("0317778888"));
    drive::showActive(w);
    EXPECT_EQ(numbers(w), (QStringList { "01098765432", "0317778888" }));

    // Nothing the operator reads is cut off: an eleven-digit caller with its time, the buttons.
    const QString longest = QStringLiteral("01012345678 [2026-12-31 23:59:59]");
    EXPECT_LE(list(w)->fontMetrics().horizontalAdvance(longest), list(w)->viewport()->width());
    for (const char* name : { "btnDel", "btnAllDel" }) {
        auto* button = w->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
    }
}

TEST_F(FrmSeeIDStanbyListTest, DeletesTheSelectedEntriesOrAll)
{
    for (const char* number : { "0501", "0502", "0503", "0504", "0505" })
        EnqueueCallerNumber(QString::fromLatin1(number));
    FrmSeeIDStanbyList* w = ui::Forms::get<FrmSeeIDStanbyList>();
    drive::showActive(w);
    auto* del = w->findChild<QPushButton*>(QStringLiteral("btnDel"));
    auto* allDel = w->findChild<QPushButton*>(QStringLiteral("btnAllDel"));
    EXPECT_EQ(del->text(), QStringLiteral("삭제(&E)"));
    EXPECT_EQ(allDel->text(), QStringLiteral("전체삭제(&A)"));

    {
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("삭제할 항목을 선택해 주세요."), QStringLiteral("Orvane"));
        list(w)->setCurrentRow(1, QItemSelectionModel::Clear);
        del->click();
        ASSERT_EQ(boxes.requests().size(), 1);
        EXPECT_EQ(boxes.requests().at(0).icon, ui::Icon::Information);
    }
    EXPECT_EQ(numbers(w).size(), 5);

    // Three of five, picked with Ctrl as the operator does.
    list(w)->setFocus();
    QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, {}, list(w)->visualItemRect(list(w)->item(0)).center());
    for (const int row : { 2, 4 })
        QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, Qt::ControlModifier,
            list(w)->visualItemRect(list(w)->item(row)).center());
    ASSERT_EQ(list(w)->selectedItems().size(), 3);
    del->click();
    EXPECT_EQ(numbers(w), (QStringList { "0502", "0504" }));
    EXPECT_EQ(DequeueCallerNumber(), QStringLiteral("0502"));

    {
        ScriptedResponder noQuestion;
        allDel->click();
    }
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_EQ(DequeueCallerNumber(), QString());
}

TEST_F(FrmSeeIDStanbyListTest, PositionKeptWhenClosedHiddenAtTheEnd)
{
    // Nothing saved: the system's place; the end saves where it stands, in twips.
    FrmSeeIDStanbyList* w = ui::Forms::get<FrmSeeIDStanbyList>();
    w->show();
    w->move(120, 90);
    closeAtTheEnd();
    EXPECT_EQ(settings::value(AppTitle, kSection, kLeft), QStringLiteral("1800"));
    EXPECT_EQ(settings::value(AppTitle, kSection, kTop), QStringLiteral("1350"));

    // The next run opens there.
    w = ui::Forms::get<FrmSeeIDStanbyList>();
    EXPECT_EQ(w->pos(), QPoint(120, 90));

    // Left at 0 or minimised: not saved, the one saved before stays.
    w->show();
    w->move(0, 200);
    closeAtTheEnd();
    w = ui::Forms::get<FrmSeeIDStanbyList>();
    w->show();
    w->move(300, 200);
    w->showMinimized();
    closeAtTheEnd();
    EXPECT_EQ(settings::value(AppTitle, kSection, kLeft), QStringLiteral("1800"));
    EXPECT_EQ(settings::value(AppTitle, kSection, kTop), QStringLiteral("1350"));

    // A value that is no number, or 0, counts as not set: the window stays where the system puts it.
    for (const char* left : { "abc", "0", "-1" }) {
        settings::setValue(AppTitle, kSection, kLeft, QString::fromLatin1(left));
        settings::setValue(AppTitle, kSection, kTop, QStringLiteral("1500"));
        FrmSeeIDStanbyList fresh;
        EXPECT_NE(fresh.pos(), QPoint(0, 100)) << left;
        EXPECT_NE(fresh.pos().y(), 100) << left;
    }
}

} // namespace

} // namespace frm_see_id_stanby_list_test
