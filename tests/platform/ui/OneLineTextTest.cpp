// A one-line box or text cell keeps to one line: a line break or another control character pasted by
// key or by the box's menu, dropped or committed by an input method becomes a blank (one at the end
// goes), one typed goes nowhere, and the rest of the text goes in as it came.
#include "platform/grid/Grid.h"
#include "platform/ui/PasteAction.h"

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

} // namespace

} // namespace one_line_text_test
