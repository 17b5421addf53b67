// The masked box: digits go into the digit places around the literals whether or not the operator
// types the literals, other characters are refused, and a box showing only literals is empty.
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PasteAction.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace mask_edit_test {

namespace {

TEST(MaskEdit, TypedTextAgainstThePattern)
{
    struct Case
    {
        const char* pattern;
        const char* typed;
        const char* shown;
        const char* clip;
        int refused = 0; // characters the box said it had no place for
    };
    const Case cases[] = {
        { "###-##-#####", "", "   -  -     ", "" },
        { "###-##-#####", "1234567890", "123-45-67890", "1234567890" },
        { "###-##-#####", "123-45-67890", "123-45-67890", "1234567890" },
        { "###-##-#####", "12", "12 -  -     ", "12" },
        { "###-##-#####", "ab-c", "   -  -     ", "", 3 },
        { "###", "1", "1  ", "1" },
        { "###", "1234", "123", "123" },
        // Letters of the pattern are literals, not letter places of an input mask.
        { "A#-#", "57", "A5-7", "57" },
        // A character with no place goes nowhere, aloud, instead of closing up the digits around it.
        { "###", "1,2", "12 ", "12", 1 },
        { "###", "1 2", "12 ", "12", 1 },
        { "###-##-#####", "305.81", "305-81-     ", "30581", 1 },
    };
    int refused = 0;
    const ui::EntryRefusalHandler before = ui::setEntryRefusalHandler([&](QLineEdit*) { ++refused; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- " + c.typed);
        refused = 0;
        ui::MaskEdit box(QString::fromLatin1(c.pattern));
        box.setCursorPosition(0);
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(box.clipText(), QString::fromLatin1(c.clip));
        EXPECT_EQ(box.isBlank(), QString::fromLatin1(c.clip).isEmpty());
        EXPECT_EQ(refused, c.refused);
    }
    ui::setEntryRefusalHandler(before);
}

// A paste is taken whole, without the blanks and line break around it, or refused whole when a
// character of it has no place; an input method's text the same.
TEST(MaskEdit, PastedAndComposedTextIsTakenWholeOrRefusedWhole)
{
    struct Case
    {
        const char* pattern;
        const char* pasted;
        const char* shown;
        int refused;
    };
    const Case cases[] = {
        { "###", " 123\n", "123", 0 },
        { "###-##-#####", "305-81-12345", "305-81-12345", 0 },
        { "###", "1,2", "   ", 1 },
        { "###-##-#####", "305 81 12345", "   -  -     ", 1 },
        { "####-##-##", "２０２６-０１-０５", "2026-01-05", 0 }, // full-width digits are digits
    };
    int refused = 0;
    const ui::EntryRefusalHandler before = ui::setEntryRefusalHandler([&](QLineEdit*) { ++refused; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        for (const bool composed : { false, true }) {
            refused = 0;
            ui::MaskEdit box(QString::fromLatin1(c.pattern));
            box.setCursorPosition(0);
            if (composed) {
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromUtf8(c.pasted).trimmed());
                QApplication::sendEvent(&box, &commit);
            } else {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(box.displayText(), QString::fromLatin1(c.shown)) << composed;
            EXPECT_EQ(refused, c.refused) << composed;
        }
    }
    ui::setEntryRefusalHandler(before);
}

// Typed by a full-width input method key by key, the digits are the digits they show.
TEST(MaskEdit, FullWidthDigitsTypedAreTheDigitsTheyShow)
{
    ui::MaskEdit box(QStringLiteral("####-##-##"));
    box.setCursorPosition(0);
    for (const QChar ch : QStringLiteral("２０２６０１０５"))
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_EQ(box.displayText(), QStringLiteral("2026-01-05"));
}

// A stored value is put back into the pattern by setText, with or without its literals.
TEST(MaskEdit, StoredDigitsShowInThePattern)
{
    ui::MaskEdit box(QStringLiteral("###-##-#####"));
    box.setText(QStringLiteral("1234567890"));
    EXPECT_EQ(box.text(), QStringLiteral("123-45-67890"));
    box.setText(QString());
    EXPECT_TRUE(box.isBlank());
    EXPECT_EQ(box.text(), QStringLiteral("--"));

    // A new pattern starts from an empty box; an empty pattern is a plain box.
    box.setText(QStringLiteral("1234567890"));
    box.setPattern(QString());
    EXPECT_TRUE(box.isBlank());
    QTest::keyClicks(&box, QStringLiteral("a-1"));
    EXPECT_EQ(box.clipText(), QStringLiteral("a-1"));
}

} // namespace

namespace {

// However the box is entered but by a click, the text is typed over whole: "9876" over a stored
// number is the new number's start, not four digits written over the old one in place.
TEST(MaskEdit, EnteredByAnyKeyTheWholeTextIsTypedOver)
{
    struct Case
    {
        Qt::FocusReason reason;
        const char* stored;
        const char* shown; // after typing 9876
    };
    const Case cases[] = {
        { Qt::TabFocusReason, "3058112345", "987-6 -     " },
        { Qt::BacktabFocusReason, "3058112345", "987-6 -     " },
        { Qt::ShortcutFocusReason, "3058112345", "987-6 -     " },
        { Qt::OtherFocusReason, "3058112345", "987-6 -     " },
        { Qt::ActiveWindowFocusReason, "3058112345", "987-6 -     " },
        // Nothing typed yet: typing starts at the first place.
        { Qt::TabFocusReason, "", "987-6 -     " },
        { Qt::OtherFocusReason, "", "987-6 -     " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.reason)) + " over " + c.stored);
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* box = new ui::MaskEdit(QStringLiteral("###-##-#####"), &window);
        box->move(0, 40);
        box->setText(QString::fromLatin1(c.stored));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        box->setFocus(c.reason);
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("9876"));
        EXPECT_EQ(box->displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(box->clipText(), QStringLiteral("9876"));
    }
}

// A click puts the cursor where the operator clicked, to mend one digit.
TEST(MaskEdit, AClickMendsInPlace)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* box = new ui::MaskEdit(QStringLiteral("###-##-#####"), &window);
    box->move(0, 40);
    box->setText(QStringLiteral("3058112345"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    box->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(box->hasSelectedText());
}

} // namespace


namespace {

// The message of a refused character takes the focus away for a moment: back in the box, the
// operator goes on typing where the cursor stood, the half-typed date kept, not typed over.
TEST(MaskEdit, BackFromTheRefusalTheOperatorTypesOn)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* box = new ui::MaskEdit(QStringLiteral("####-##-##"), &window);
    box->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    box->setFocus(Qt::TabFocusReason);
    int refused = 0;
    const ui::EntryRefusalHandler handler = ui::setEntryRefusalHandler([&](QLineEdit*) {
        ++refused;
        // As the message box does: a window of its own in front, then gone.
        QWidget message;
        message.show();
        message.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&message));
        message.hide();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    });
    QTest::keyClicks(box, QStringLiteral("2026-1,"));
    ui::setEntryRefusalHandler(handler);
    ASSERT_EQ(refused, 1);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("2-15"));
    EXPECT_EQ(box->displayText(), QStringLiteral("2026-12-15"));

    // A date the window put in while another window was in front is typed over whole.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    box->setText(QStringLiteral("2025-01-01"));
    other.hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("20270105"));
    EXPECT_EQ(box->displayText(), QStringLiteral("2027-01-05"));
}

} // namespace

namespace {

// The paste of the box's own menu is the paste of Ctrl+V: a figure with a character that has no
// place is refused aloud, not closed up ("1,2" is not 12), also on a desktop that shows no keys in
// context menus, where the menu's paste is captioned without its key.
TEST(MaskEdit, TheMenusPasteIsCheckedAsTheKeysIs)
{
    struct Case
    {
        const char* pattern;
        const char* pasted;
        const char* shown;
        int refused;
    };
    const Case cases[] = {
        { "###", "1,2", "   ", 1 },
        { "###", " 123\n", "123", 0 },
        { "####-##-##", "2026,0105", "    -  -  ", 1 },
    };
    int refused = 0;
    const ui::EntryRefusalHandler before = ui::setEntryRefusalHandler([&](QLineEdit*) { ++refused; });
    const bool keysShown = !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus);
    for (const bool hideKeys : { false, true }) {
        QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, hideKeys);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + (hideKeys ? " with keys hidden" : ""));
            refused = 0;
            QWidget window;
            auto* box = new ui::MaskEdit(QString::fromLatin1(c.pattern), &window);
            window.show();
            box->setFocus();
            box->setCursorPosition(0);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(box, &menuEvent);
            QMenu* menu = box->findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            QAction* paste = ui::pasteActionOf(menu, box);
            ASSERT_NE(paste, nullptr);
            if (hideKeys) {
                EXPECT_FALSE(paste->text().contains(QLatin1Char('\t')));
            }
            paste->trigger();
            menu->close();
            EXPECT_EQ(box->displayText(), QString::fromLatin1(c.shown));
            EXPECT_EQ(refused, c.refused);
        }
    }
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, !keysShown);
    ui::setEntryRefusalHandler(before);
}

} // namespace

} // namespace mask_edit_test
