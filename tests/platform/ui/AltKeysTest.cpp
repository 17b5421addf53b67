// A key pressed with Alt, with Shift and Alt, or with Ctrl and Alt types nothing into any kind of box
// or cell the windows are made of, whatever key of the whole range it is and whatever character the
// layout gives it; AltGr, which on X11 comes without Alt, still types the layout's third level.
#include "platform/grid/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberValidator.h"
#include "platform/ui/Widgets.h"
#include "support/AltKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace alt_keys_test {

namespace {

using grid::CellType;
using grid::Grid;

// One kind of box: how it is made, and what it holds (what a key could change).
struct BoxKind
{
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<QString(QWidget*)> holds;
    // Whether AltGr's characters are text the box takes: a number or masked box refuses them.
    bool takesSymbols = true;
};

QString lineText(QWidget* w)
{
    return static_cast<QLineEdit*>(w)->text();
}

QLineEdit* line(QWidget* parent, const QString& text)
{
    auto* box = new QLineEdit(parent);
    box->setText(text);
    return box;
}

// A grid of a text, a number and a list column, the cell given by `col` active, with or without its
// editor open: a key on the grid itself opens the cell's editor with the key's text.
QWidget* gridOn(QWidget* parent, int col, bool editing)
{
    auto* g = new Grid(parent);
    g->setMaxCols(3);
    g->setMaxRows(2);
    g->setEditable(true);
    g->setColumnType(2, CellType::Number);
    g->setColumnType(3, CellType::List);
    g->setColumnList(3, { QStringLiteral("등유"), QStringLiteral("경유"), QStringLiteral("ㄱ") });
    g->setCellText(1, 1, QStringLiteral("가나"));
    g->setCellText(2, 1, QStringLiteral("12"));
    g->setCellText(3, 1, QStringLiteral("등유"));
    g->setActiveCell(col, 1);
    g->setProperty("editing", editing);
    return g;
}

QString gridHolds(QWidget* w)
{
    auto* g = static_cast<Grid*>(w);
    QString held;
    for (int c = 1; c <= 3; ++c)
        held += g->cellText(c, 1) + u'|';
    // What stands in an open editor counts too: it is kept when the cell is left.
    QWidget* editor = g->indexWidget(g->currentIndex());
    if (auto* box = qobject_cast<QLineEdit*>(editor)) held += box->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) held += combo->currentText();
    return held;
}

const std::vector<BoxKind>& boxKinds()
{
    static const std::vector<BoxKind> kinds = {
        { "line edit", [](QWidget* p) { return line(p, QStringLiteral("가나")); }, lineText },
        { "password box",
            [](QWidget* p) {
                QLineEdit* box = line(p, QString());
                box->setEchoMode(QLineEdit::Password);
                return box;
            },
            lineText },
        { "box held to a column's size",
            [](QWidget* p) {
                QLineEdit* box = line(p, QStringLiteral("가"));
                ui::setMaxChars(box, 6);
                return box;
            },
            lineText },
        { "number box",
            [](QWidget* p) {
                QLineEdit* box = line(p, QStringLiteral("1,200"));
                box->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}(\\.[0-9]{0,2})?"), box));
                return box;
            },
            lineText, false },
        { "masked box", [](QWidget* p) { return new ui::MaskEdit(QStringLiteral("###-####"), p); }, lineText, false },
        { "plain masked box", [](QWidget* p) { return new ui::MaskEdit(QString(), p); }, lineText },
        { "plain text",
            [](QWidget* p) { return new QPlainTextEdit(QStringLiteral("가나"), p); },
            [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); } },
        { "rich text",
            [](QWidget* p) { return new QTextEdit(QStringLiteral("가나"), p); },
            [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); } },
        { "typed list",
            [](QWidget* p) {
                auto* combo = new QComboBox(p);
                combo->setEditable(true);
                combo->addItems({ QStringLiteral("가나"), QStringLiteral("&") });
                return combo;
            },
            [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); } },
        { "chosen list",
            [](QWidget* p) {
                auto* combo = new QComboBox(p);
                // Entries that begin with characters Alt keys bring: a list searched by typing moves to them.
                combo->addItems({ QStringLiteral("2026"), QStringLiteral("!"), QStringLiteral("&"), QStringLiteral("é"),
                    QStringLiteral("A"), QStringLiteral("ㅂ") });
                return combo;
            },
            [](QWidget* w) { return QString::number(static_cast<QComboBox*>(w)->currentIndex()); }, false },
        { "spin box",
            [](QWidget* p) {
                auto* spin = new QDoubleSpinBox(p);
                spin->setValue(12);
                return spin;
            },
            [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->text(); }, false },
        { "grid text cell", [](QWidget* p) { return gridOn(p, 1, false); }, gridHolds },
        { "grid text cell editing", [](QWidget* p) { return gridOn(p, 1, true); }, gridHolds },
        { "grid number cell", [](QWidget* p) { return gridOn(p, 2, false); }, gridHolds, false },
        { "grid number cell editing", [](QWidget* p) { return gridOn(p, 2, true); }, gridHolds, false },
        { "grid list cell editing", [](QWidget* p) { return gridOn(p, 3, true); }, gridHolds, false },
    };
    return kinds;
}

// A window holding one box of the kind, shown and active with the box focused (and a grid's cell
// editor open where the kind says so). Message boxes are counted, not shown.
class AltKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = ui::setResponder([this](const ui::MessageRequest& request) {
            m_messages << request.text;
            return ui::Answer::Ok;
        });
    }
    void TearDown() override { ui::setResponder(m_previous); }

    // Shows the window with one box of the kind in it, and returns the box; the focus is in it, or in
    // its cell's editor.
    QWidget* open(QDialog& window, const BoxKind& kind)
    {
        auto* layout = new QVBoxLayout(&window);
        QWidget* box = kind.make(&window);
        layout->addWidget(box);
        window.resize(300, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window did not become active";
        box->setFocus(Qt::TabFocusReason);
        if (auto* g = qobject_cast<Grid*>(box); g && g->property("editing").toBool()) {
            g->edit(g->currentIndex());
            if (!g->isEditing()) ADD_FAILURE() << "the cell's editor did not open";
        }
        QApplication::processEvents();
        if (!QApplication::focusWidget()) ADD_FAILURE() << "nothing has the focus";
        return box;
    }

    QStringList m_messages;
    ui::Responder m_previous;
};

TEST_F(AltKeysTest, NoKeyWithAltTypesIntoAnyKindOfBox)
{
    // Every key in every form into the plain box; every key, in one form or another, into each kind.
    const QList<altkeys::Press> everyForm = altkeys::withAlt();
    const QList<altkeys::Press> oneFormEach = altkeys::withAlt(altkeys::Everything, altkeys::OneFormEach);
    for (const BoxKind& kind : boxKinds()) {
        SCOPED_TRACE(kind.name);
        const QList<altkeys::Press>& presses = &kind == &boxKinds().front() ? everyForm : oneFormEach;
        QDialog window;
        QWidget* box = open(window, kind);
        const QString before = kind.holds(box);
        QStringList typed;
        for (const altkeys::Press& press : presses) {
            ASSERT_NE(QApplication::focusWidget(), nullptr) << "the focus left before " << press.name();
            altkeys::send(QApplication::focusWidget(), press);
            if (const QString now = kind.holds(box); now != before) {
                // The first key that typed is enough to tell; the box no longer holds what it did.
                typed << QString::fromStdString(press.name()) + QStringLiteral(" made it ") + now;
                break;
            }
        }
        EXPECT_TRUE(typed.isEmpty()) << typed.join(u'\n').toStdString();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        m_messages.clear();
    }
}

// AltGr arrives on X11 without Alt, by itself or as the group switch: the layout's third level types.
TEST_F(AltKeysTest, AltGrTypesTheLayoutsThirdLevel)
{
    for (const BoxKind& kind : boxKinds()) {
        if (!kind.takesSymbols) continue;
        SCOPED_TRACE(kind.name);
        for (const altkeys::Press& press : altkeys::withAltGr()) {
            SCOPED_TRACE(press.name());
            QDialog window;
            QWidget* box = open(window, kind);
            const QString before = kind.holds(box);
            altkeys::send(QApplication::focusWidget(), press);
            EXPECT_TRUE(kind.holds(box).contains(press.text)) << kind.holds(box).toStdString() << " (was "
                                                               << before.toStdString() << ")";
        }
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
}

} // namespace

} // namespace alt_keys_test
