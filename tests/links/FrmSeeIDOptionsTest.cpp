// The caller-ID port settings window: what its boxes save, and that saving closes the devices on the
// old ports before opening them on the new ones, while Esc touches nothing.
#include "links/FrmSeeIDOptions.h"

#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace frm_see_id_options_test {

namespace testwindows {

// Stands in for the main window: records its device calls with the ports saved at that moment.
class SeeIDMainStandIn : public QWidget
{
    Q_OBJECT
public:
    QStringList calls;

public slots:
    void CloseSeeID() { calls << QStringLiteral("close ") + ports(); }
    void OpenSeeID() { calls << QStringLiteral("open ") + ports(); }

private:
    static QString ports()
    {
        const QString section = QStringLiteral("환경설정");
        return settings::value(AppTitle, section, QStringLiteral("OpenSeeIDPort1"), QStringLiteral("-"))
            + u'/' + settings::value(AppTitle, section, QStringLiteral("OpenSeeIDPort2"), QStringLiteral("-"));
    }
};

} // namespace testwindows

namespace {

using testwindows::SeeIDMainStandIn;

const QString kSection = QStringLiteral("환경설정");

class FrmSeeIDOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { AppTitle = QStringLiteral("Orvane"); }
    void TearDown() override { ui::Forms::destroyAll(); }

    static QLineEdit* box(QDialog* d, int i)
    {
        return d->findChild<QLineEdit*>(QStringLiteral("txtPortNo_%1").arg(i));
    }
    static QString port(int n)
    {
        return settings::value(AppTitle, kSection, QStringLiteral("OpenSeeIDPort%1").arg(n), QStringLiteral("-"));
    }

    TempAppFolder app;
};

// A window manager draws the caption in a bold title font a size above the window's text, beside the
// window's icon and buttons; openbox cut "발신번호 표··· 포트설정" in a window 217 pixels wide.
TEST_F(FrmSeeIDOptionsTest, TheWindowIsWideEnoughForItsCaptionInATitleBar)
{
    auto* d = ui::Forms::get<FrmSeeIDOptions>();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("발신번호 표시기 포트설정"));
    QFont title = d->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.2);
    const int caption = QFontMetrics(title).horizontalAdvance(d->windowTitle());
    EXPECT_GE(d->width(), caption + 3 * 20) << "caption " << caption;
    d->reject();
}

TEST_F(FrmSeeIDOptionsTest, ABoxSavesTheNumberItsTextBeginsWith)
{
    const std::pair<const char*, const char*> cases[] = {
        { "4a", "4" }, { "", "0" }, { "3", "3" }, { " 3 ", "3" }, { "1 2", "12" }, { "07", "7" },
        { "abc", "0" }, { "-1", "-1" }, { "+5", "5" }, { "0", "0" }, { "12.7", "12" },
        { "99999999999999999999", "9999999999" },
    };
    for (const auto& [typed, saved] : cases)
        EXPECT_EQ(FrmSeeIDOptions::PortText(QString::fromLatin1(typed)), QString::fromLatin1(saved)) << typed;
}

TEST_F(FrmSeeIDOptionsTest, OkClosesOnTheOldPortsSavesAndOpensOnTheNew)
{
    SeeIDMainStandIn main;
    settings::setValue(AppTitle, kSection, QStringLiteral("OpenSeeIDPort1"), QStringLiteral("3"));
    QStringList seen;
    ModalScript script([&](QDialog* d) {
        seen << d->windowTitle() << d->findChild<QLabel*>(QStringLiteral("Label2"))->text() << box(d, 0)->text()
             << box(d, 1)->text() << drive::focusName() << box(d, 0)->selectedText();
        // Enter and Up move between the boxes, and each entered box has its whole text selected.
        drive::press(Qt::Key_Return);
        seen << drive::focusName() << box(d, 1)->selectedText();
        drive::press(Qt::Key_Up);
        seen << drive::focusName();
        drive::typeText(QStringLiteral("4a"));
        drive::press(Qt::Key_Down);
        box(d, 1)->clear();
        drive::press(Qt::Key_Return);
        seen << drive::focusName();
        drive::press(Qt::Key_Return); // on the OK button
    });
    ShowSeeIDOptions(&main);

    EXPECT_EQ(seen, (QStringList { "발신번호 표시기 포트설정", "※포트번호가 0일 경우, 장치사용 안함", "3", "2", "txtPortNo_0",
                        "3", "txtPortNo_1", "2", "txtPortNo_0", "cmdOK" }));
    EXPECT_EQ(port(1), QStringLiteral("4"));
    EXPECT_EQ(port(2), QStringLiteral("0"));
    EXPECT_EQ(main.calls, (QStringList { "close 3/-", "open 4/0" }));
    EXPECT_FALSE(ui::Forms::isLoaded<FrmSeeIDOptions>());
}

TEST_F(FrmSeeIDOptionsTest, EscOrCancelSavesNothingAndTouchesNoDevice)
{
    SeeIDMainStandIn main;
    for (const bool byEsc : { true, false }) {
        ModalScript script([&](QDialog* d) {
            drive::typeText(QStringLiteral("9"));
            if (byEsc) {
                drive::press(Qt::Key_Escape);
            } else {
                d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            }
        });
        ShowSeeIDOptions(&main);
        EXPECT_EQ(port(1), QStringLiteral("-"));
        EXPECT_EQ(port(2), QStringLiteral("-"));
        EXPECT_TRUE(main.calls.isEmpty());
    }

    // The window forgets the main window whenever it closes.
    FrmSeeIDOptions* form = ui::Forms::get<FrmSeeIDOptions>();
    form->SetMainForm(&main);
    ModalScript script([](QDialog* d) { d->close(); });
    ui::runModal(form);
    EXPECT_EQ(form->mainForm(), nullptr);
}

} // namespace

} // namespace frm_see_id_options_test

#include "FrmSeeIDOptionsTest.moc"
