// The message every masked and number box gives when it refuses what arrived is the program's own
// set-up, made where its other services are: nothing is said before it, and once made, a masked box
// and a number box say it alike.
#include "core/EntryRefusalMessage.h"

#include "core/EntryLimits.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/NumberValidator.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace entry_refusal_message_test {

namespace {

void pasteInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

TEST(EntryRefusalMessage, MaskedAndNumberBoxesSayWhyOnceTheProgramSetsItUp)
{
    const ui::EntryRefusalHandler before = ui::setEntryRefusalHandler({});
    QWidget window;
    auto* masked = new ui::MaskEdit(QStringLiteral("###"), &window);
    auto* number = new QLineEdit(&window);
    number->setValidator(new ui::NumberValidator(QStringLiteral("-?[0-9,]{0,13}"), number));
    window.show();
    {
        ScriptedResponder silent;
        pasteInto(masked, QStringLiteral("1,2"));
        pasteInto(number, QStringLiteral("12abc"));
        EXPECT_TRUE(silent.shown().isEmpty());
    }
    InstallEntryRefusalMessage();
    {
        ScriptedResponder said;
        said.expect(MsgNotANumber).expect(MsgNotANumber);
        pasteInto(masked, QStringLiteral("1,2"));
        pasteInto(number, QStringLiteral("12abc"));
        EXPECT_FALSE(said.pending());
    }
    EXPECT_EQ(masked->displayText(), QStringLiteral("   "));
    EXPECT_EQ(number->text(), QString());
    ui::setEntryRefusalHandler(before);
}

} // namespace

} // namespace entry_refusal_message_test
