// A one-line box or text cell keeps to one line: a line break or another control character pasted by
// key or by the box's menu, dropped or committed by an input method becomes a blank (one at the end
// goes), one typed goes nowhere, and the rest of the text goes in as it came.
#include "platform/grid/Grid.h"
#include "platform/ui/PasteAction.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace one_line_text_test {

namespace {

enum class Way { Key, Menu, Drop, InputMethod, Typed };

void bring(QLineEdit* box, const QString& text, Way way)
{
    switch (way) {
    case Way::Key:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::Menu: {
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
        break;
    }
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        const QPointF at(box->width() - 2, box->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    case Way::Typed:
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        break;
    }
}

TEST(OneLineText, ABoxTakesNoLineBreakOrControlCharacterFromAnyRoute)
{
    // What arrives whole keeps its words apart: each break a blank, one at the end gone. A key that
    // types a control character types nothing, as in any box.
    const struct
    {
        QString arriving;
        QString kept;
        QString typed;
    } cases[] = {
        { QStringLiteral("Lee\r\nEvil,01099999999"), QStringLiteral("Lee Evil,01099999999"),
            QStringLiteral("LeeEvil,01099999999") },
        { QStringLiteral("가나\n상회"), QStringLiteral("가나 상회"), QStringLiteral("가나상회") },
        { QStringLiteral("a\tb\x1b" "c\x7f"), QStringLiteral("a b c"), QStringLiteral("abc") },
        { QString::fromUtf16(u"x\u2028y\u0085z"), QStringLiteral("x y z"), QStringLiteral("xyz") },
        { QStringLiteral("한빛 주유소"), QStringLiteral("한빛 주유소"), QStringLiteral("한빛 주유소") },
    };
    for (const Way way : { Way::Key, Way::Menu, Way::Drop, Way::InputMethod, Way::Typed }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kept.toStdString() + " by way " + std::to_string(int(way)));
            QWidget window;
            auto* box = new QLineEdit(&window);
            box->resize(300, 24);
            window.show();
            box->setFocus();
            bring(box, c.arriving, way);
            EXPECT_EQ(box->text(), way == Way::Typed ? c.typed : c.kept);
        }
    }
}

// A text cell's editor is such a box too, made by the grid as the cell opens.
TEST(OneLineText, ATextCellTakesNoLineBreak)
{
    grid::Grid g;
    g.setMaxCols(2);
    g.setMaxRows(2);
    g.setEditable(true);
    g.resize(400, 200);
    g.show();
    QApplication::setActiveWindow(&g);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("Lee\r\nEvil"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g.cellText(1, 1), QStringLiteral("Lee Evil"));
}

// Hangul pasted as separate jamo (as some desktops hand over file names) and invisible characters
// (a zero-width space after a name copied from a web page, a byte order mark, a joiner) make a text
// that looks like the one typed by keys: box and text cell take it as it looks, composed and without
// them, before its characters are counted against the box's limit.
TEST(OneLineText, ABoxAndATextCellTakeTheTextAsItLooks)
{
    const QString twentySyllables = QStringLiteral("김박최정강조윤장임한오서신권황안송류전홍");
    const struct
    {
        QString arriving;
        QString kept;
    } cases[] = {
        { QStringLiteral("김철수").normalized(QString::NormalizationForm_D), QStringLiteral("김철수") },
        { QString::fromUtf16(u"김철수​"), QStringLiteral("김철수") },
        { QString::fromUtf16(u"﻿한빛‍상사⁠"), QStringLiteral("한빛상사") },
        { QString::fromUtf16(u"Café ‎‌1"), QString::fromUtf16(u"Café 1") },
        { twentySyllables.normalized(QString::NormalizationForm_D), twentySyllables },
    };
    for (const Way way : { Way::Key, Way::Menu, Way::Drop, Way::InputMethod, Way::Typed }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.kept.toStdString() + " by way " + std::to_string(int(way)));
            QWidget window;
            auto* box = new QLineEdit(&window);
            ui::setMaxChars(box, 50);
            box->resize(300, 24);
            window.show();
            box->setFocus();
            bring(box, c.arriving, way);
            EXPECT_EQ(box->text(), c.kept);
            // The cursor stands after what came in, where the next key goes.
            QTest::keyClicks(box, QStringLiteral("x"));
            EXPECT_EQ(box->text(), c.kept + QStringLiteral("x"));
        }
    }
    grid::Grid g;
    g.setMaxCols(1);
    g.setMaxRows(1);
    g.setEditable(true);
    g.setColumnMaxLength(1, 50);
    g.resize(400, 200);
    g.show();
    QApplication::setActiveWindow(&g);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.toStdString() + " in a cell");
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QGuiApplication::clipboard()->setText(c.arriving);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(g.cellText(1, 1), c.kept);
    }
}

} // namespace

} // namespace one_line_text_test
