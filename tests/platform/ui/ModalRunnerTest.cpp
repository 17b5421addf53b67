/*
 * Checks ui::runModal from outside: each test shows a dialog through it and uses a ModalScript
 * handler to act on the dialog while it is up, pressing its keys or ending it. The tests expect
 * runModal to hand back the dialog's result code, call the handler once per shown dialog with it
 * visible, modal and focused, and leave it hidden with no modal widget left. They also cover a
 * dialog that ends itself, one run nested inside another, a ProgramTerminated thrown out of the
 * run, and a dialog set to delete itself on close.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/ui/Terminator.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include <gtest/gtest.h>

namespace modal_runner_test {

namespace {

// A dialog with one field; Enter in the field runs whatever the test puts behind it.
class Prompt : public QDialog
{
public:
    Prompt()
    {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        // onEnter is looked up when Enter is pressed, so a test can swap it after construction.
        connect(field, &QLineEdit::returnPressed, this, [this] { onEnter(); });
    }
    QLineEdit* field;
    std::function<void()> onEnter = [] {};
};

TEST(ModalRunner, HandlerActsOnTheShowingDialogAndItsKeysEndIt)
{
    Prompt prompt;
    prompt.onEnter = [&prompt] { prompt.accept(); };
    const struct
    {
        Qt::Key key;
        int result;
    } cases[] = { { Qt::Key_Escape, QDialog::Rejected }, { Qt::Key_Return, QDialog::Accepted } };
    // Both cases reuse one prompt, so the second run also shows the first left it closed and
    // showable.
    for (const auto& c : cases) {
        int calls = 0;
        ModalScript script([&](QDialog* dialog) {
            ++calls;
            EXPECT_EQ(dialog, &prompt);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            EXPECT_EQ(QApplication::focusWidget(), prompt.field);
            // The field has focus, so Return fires returnPressed and then accept(); Escape reaches
            // QDialog's own reject().
            QTest::keyClick(QApplication::focusWidget(), c.key);
        });
        EXPECT_EQ(ui::runModal(&prompt), c.result);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(ModalRunner, WaitsForADialogThatEndsByItself)
{
    QDialog dialog;
    // No handler here; the timer ends the run, and 7 shows a code other than Accepted or Rejected
    // comes back unchanged.
    QTimer::singleShot(30, &dialog, [&dialog] { dialog.done(7); });
    EXPECT_EQ(ui::runModal(&dialog), 7);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalRunner, NestedDialogsEachReachTheHandler)
{
    Prompt outer;
    Prompt inner;
    outer.setObjectName(QStringLiteral("outer"));
    inner.setObjectName(QStringLiteral("inner"));
    int innerResult = -1;
    outer.onEnter = [&] {
        // The inner run happens inside the outer dialog's Enter handler; outer is accepted only
        // after inner returns.
        innerResult = ui::runModal(&inner);
        outer.accept();
    };
    QStringList seen;
    ModalScript script([&](QDialog* dialog) {
        seen << dialog->objectName();
        if (dialog == &inner) {
            EXPECT_EQ(QApplication::activeModalWidget(), &inner);
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            QTest::keyClick(outer.field, Qt::Key_Return);
        }
    });
    EXPECT_EQ(ui::runModal(&outer), QDialog::Accepted);
    EXPECT_EQ(innerResult, QDialog::Rejected);
    EXPECT_EQ(seen, QStringList({ QStringLiteral("outer"), QStringLiteral("inner") }));
}

// The program's end inside a modal window (the log-in's third wrong password) must leave the window
// closed and usable, or every later test that shows it again would hang or crash.
TEST(ModalRunner, ProgramEndInsideTheDialogLeavesItClosedAndReusable)
{
    TerminateCatcher catcher;
    Prompt prompt;
    prompt.onEnter = [] { ui::terminateProgram(2); };
    // A second round would hang or fail if the first throw had left the prompt open or modal.
    for (int round = 0; round < 2; ++round) {
        ModalScript script([&](QDialog*) { QTest::keyClick(prompt.field, Qt::Key_Return); });
        EXPECT_THROW(ui::runModal(&prompt), ui::ProgramTerminated);
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(catcher.codes(), QList<int>({ 2, 2 }));

    // After both throws the same prompt must still focus its field and end normally.
    prompt.onEnter = [&prompt] { prompt.accept(); };
    bool focused = false;
    ModalScript script([&](QDialog*) {
        focused = QApplication::focusWidget() == prompt.field;
        QTest::keyClick(prompt.field, Qt::Key_Return);
    });
    EXPECT_EQ(ui::runModal(&prompt), QDialog::Accepted);
    EXPECT_TRUE(focused);
}

TEST(ModalRunner, DialogSetToDeleteOnCloseIsDeletedAfterItsRun)
{
    QPointer<QDialog> dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ModalScript script([](QDialog* shown) { shown->accept(); });
    EXPECT_EQ(ui::runModal(dialog), QDialog::Accepted);
    // The QPointer turns null on deletion; the test expects it already null when runModal returns.
    EXPECT_TRUE(dialog.isNull());
}

} // namespace

} // namespace modal_runner_test
