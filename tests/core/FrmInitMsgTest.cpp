// The start-up notice: shown only while 환경설정\NoMsg is "0", its check box stored at each click,
// and its picture optional.
#include "core/FrmInitMsg.h"
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "support/TestHarness.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace frm_init_msg_test {

namespace {

// Section and key under which the notice's check box state is stored; noMsg reads them back under
// the same application name that SetUp gives AppTitle.
const QString kSection = QStringLiteral("환경설정");
const QString kNoMsg = QStringLiteral("NoMsg");

class FrmInitMsgTest : public ::testing::Test
{
protected:
    // Each test starts from cleared shared state, with AppTitle set to the name noMsg reads under
    // and AppPath pointed at a fresh temporary folder, which is also where the picture test puts
    // its image.
    void SetUp() override
    {
        resetSharedState();
        AppTitle = QStringLiteral("Orvane");
        AppPath = app.path();
    }
    // Clearing again afterwards keeps the globals set here from reaching later tests.
    void TearDown() override { resetSharedState(); }

    // "<unset>" as the default lets a missing setting be told apart from a stored "0" or "1".
    static QString noMsg()
    {
        return settings::value(QStringLiteral("Orvane"), kSection, kNoMsg, QStringLiteral("<unset>"));
    }

    TempAppFolder app;
};

// Three calls in a row: no setting, then "0" left by a tick and untick, then "1" left by a tick;
// only the first two may show the dialog.
TEST_F(FrmInitMsgTest, CheckBoxIsStoredAtEachClickAndDecidesTheNextStart)
{
    int shown = 0;
    // Runs for each modal dialog that opens and counts them; the box must start unticked even on
    // the second showing, after "0" was stored.
    ModalScript script([&](QDialog* dialog) {
        ++shown;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("안내 메세지"));
        auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("ChkCheck"));
        ASSERT_TRUE(check);
        EXPECT_FALSE(check->isChecked());
        EXPECT_EQ(check->text(), QStringLiteral("다음부터 이 화면을 띄우지 않음."));
        // On the first showing a tick writes "1" at once and an untick writes "0", so the stored
        // value follows each click rather than being written when the dialog closes.
        if (shown == 1) {
            QTest::mouseClick(check, Qt::LeftButton);
            EXPECT_EQ(noMsg(), QStringLiteral("1"));
            QTest::mouseClick(check, Qt::LeftButton);
            EXPECT_EQ(noMsg(), QStringLiteral("0"));
            QTest::keyClick(dialog, Qt::Key_Return); // the close button is the default
        } else {
            QTest::mouseClick(check, Qt::LeftButton);
            EXPECT_EQ(noMsg(), QStringLiteral("1"));
            QTest::keyClick(dialog, Qt::Key_Escape); // ... and the cancel button
        }
        EXPECT_FALSE(dialog->isVisible());
    });

    // Precondition: the fresh folder holds no stored value yet.
    ASSERT_EQ(noMsg(), QStringLiteral("<unset>"));
    ShowInitMsgIfWanted(); // missing setting: shown
    EXPECT_EQ(shown, 1);
    ShowInitMsgIfWanted(); // left unticked: shown again
    EXPECT_EQ(shown, 2);
    ShowInitMsgIfWanted(); // ticked: no more
    EXPECT_EQ(shown, 2);
}

TEST_F(FrmInitMsgTest, PictureIsShownWhenPresent)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // A 300 by 200 picture written to Image/SoftwareInfoMsg.jpg under the app folder; the dialog
    // must load it into Picture1 and size the label to fit it.
    ASSERT_TRUE(image.save(QDir(app.path()).filePath(QStringLiteral("Image/SoftwareInfoMsg.jpg")), "JPG"));
    QSize pictureSize;
    ModalScript script([&](QDialog* dialog) {
        auto* picture = dialog->findChild<QLabel*>(QStringLiteral("Picture1"));
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->pixmap().isNull());
        // Measured while the dialog is still open, because the click below closes it.
        pictureSize = picture->size();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    ShowInitMsgIfWanted();
    EXPECT_EQ(pictureSize, QSize(300, 200)) << "the picture box takes its picture's size";
}

} // namespace

} // namespace frm_init_msg_test
