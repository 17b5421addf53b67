// A number box: what arrives whole (a paste by key, by the box's menu, an input method's text, a
// drop) and leaves a number goes in, blanks around it dropped; what leaves no number is refused
// aloud and the box keeps what it showed. A typed key that makes no number goes nowhere.
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/PasteAction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace number_validator_test {

namespace {

// MenuKeysHidden: the box's menu on a desktop that shows no keys in context menus.
enum class Way { Key, Menu, MenuKeysHidden, InputMethod, Drop };

// Brings the text into the box the way the operator would, with the cursor at the end.
void bring(QLineEdit* box, const QString& text, Way way)
{
    box->setFocus();
    box->end(false);
    switch (way) {
    case Way::Key:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::Menu:
    case Way::MenuKeysHidden: {
        const bool hidden = QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus);
        QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, way == Way::MenuKeysHidden);
        QGuiApplication::clipboard()->setText(text);
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &menuEvent);
        QMenu* menu = box->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        QAction* paste = ui::pasteActionOf(menu, box);
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
        delete menu;
        QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, hidden);
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        const QPointF at(box->width() - 2, box->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        break;
    }
    }
}

TEST(NumberValidator, WhatArrivesWholeGoesInOrIsRefusedAloud)
{
    struct Case
    {
        const char* before;
        const char* arriving;
        const char* shown;
        int refused;
    };
    const Case cases[] = {
        { "", " 1,200\n", "1,200", 0 },
        { "", "1e5", "", 1 },
        { "", "12abc", "", 1 },
        { "1", "2,5", "1", 1 }, // "12,5" is no figure: separators stand between groups of three
        { "1", "2,345", "12,345", 0 },
        { "1,400", "15001400", "1,400", 1 }, // beside the figure the box holds
        { "", "１,２００", "1,200", 0 },
        { "", "+5", "", 1 },
        { "12", "-3", "12", 1 }, // a sign inside the figure
        { "", "99999999999999", "", 1 }, // longer than the box takes
    };
    int refused = 0;
    const ui::EntryRefusalHandler before
        = ui::setEntryRefusalHandler([&](QLineEdit*) { ++refused; });
    for (const Way way : { Way::Key, Way::Menu, Way::MenuKeysHidden, Way::InputMethod, Way::Drop }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.arriving) + " by way " + std::to_string(int(way)));
            refused = 0;
            QWidget window;
            auto* box = new QLineEdit(&window);
            box->resize(200, 24);
            box->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), box));
            box->setText(QString::fromLatin1(c.before));
            window.show();
            bring(box, QString::fromUtf8(c.arriving), way);
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(refused, c.refused);
        }
    }
    ui::setEntryRefusalHandler(before);
}

// A key that makes no number is not taken, silently, as in any number box; a box whose validator
// is another one's, or a read-only box, is left to itself.
TEST(NumberValidator, TypedKeysAndOtherBoxesAreNotRefusedAloud)
{
    int refused = 0;
    const ui::EntryRefusalHandler before
        = ui::setEntryRefusalHandler([&](QLineEdit*) { ++refused; });
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), box));
    auto* readOnly = new QLineEdit(&window);
    readOnly->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), readOnly));
    readOnly->setReadOnly(true);
    auto* unchecked = new QLineEdit(&window);
    new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), unchecked); // made, never set
    window.show();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("1a2"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("1e5"));
    for (QLineEdit* other : { readOnly, unchecked }) {
        other->setFocus();
        QTest::keyClick(other, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(unchecked->text(), QStringLiteral("1e5"));
    EXPECT_EQ(readOnly->text(), QString());
    EXPECT_EQ(refused, 0);
    ui::setEntryRefusalHandler(before);
}

} // namespace

} // namespace number_validator_test
