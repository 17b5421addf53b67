// The own business record window driven by keys over a real year file: the first save inserts the
// row and later ones update it, the stored forms of the registration number and the postal code,
// a row gone since opening, a refused save, and the message when it closes without saving.
#include "core/frmUser.h"
#include "core/CoreFixture.h"
#include "core/Global.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace frm_user_test {

namespace {

const QString kTitle = QStringLiteral("Orvane");
const QString kSaved = QStringLiteral("저장되었습니다!");
const QString kNotSaved = QStringLiteral("저장하지 않고 종료합니다!");
const QString kSaveFailed = QStringLiteral("데이터 저장 중 오류 발생");
const QString kSelectRow = QStringLiteral("SELECT * FROM User");

using drive::focused;
using drive::focusName;
using drive::press;
using drive::typeText;

class frmUserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        AppTitle = kTitle;
        AppPath = app.path();
        yearPath = app.copyYearFile();
        ASSERT_FALSE(yearPath.isEmpty());
        ASSERT_TRUE(OpenYearDB(yearPath));
        execOn(yearPath, { QStringLiteral("DELETE FROM User") });
    }
    void TearDown() override
    {
        ui::Forms::destroyAll();
        resetSharedState();
    }

    void storeRow()
    {
        execOn(yearPath,
            { QStringLiteral("DELETE FROM User"),
                QStringLiteral("INSERT INTO User VALUES ('한빛주유소', '홍길동', '1234567890', '135080', "
                               "'서울 강남구 개포동', '12-3', '도소매', '유류')") });
    }

    QStringList rows() const { return rowsOf(yearPath, kSelectRow); }

    // Opens the window as the main window does and hands it to the test; the message strips shown
    // meanwhile are collected (and closed at once).
    void open(const std::function<void(frmUser*)>& act)
    {
        strips.clear();
        bool shown = false;
        ModalScript script([&](QDialog* dialog) {
            if (drive::takeStrip(dialog, strips)) return;
            if (dialog->objectName() == QStringLiteral("frmPostCode")) {
                lookups << dialog->findChild<QLineEdit*>(QStringLiteral("txtAddress"))->text();
                dialog->reject();
                return;
            }
            auto* form = qobject_cast<frmUser*>(dialog);
            if (!form) {
                ADD_FAILURE() << "unexpected window " << dialog->objectName().toStdString();
                return;
            }
            shown = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("사용자 등록"));
            act(form);
        });
        ShowUser(nullptr);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(ui::Forms::isLoaded<frmUser>());
    }

    static QLineEdit* box(QWidget* form, int index)
    {
        auto* found = form->findChild<QLineEdit*>(QStringLiteral("txtInput_%1").arg(index));
        EXPECT_NE(found, nullptr) << index;
        return found;
    }

    // Empties a box from the keyboard and types the text into it.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        typeText(text);
    }

    TempAppFolder app;
    QString yearPath;
    QStringList strips;
    QStringList lookups; // the postal pop-ups shown, by their search text
};

// The first save inserts, the next opening shows the row in its display forms and updates it, and
// an opening closed by its frame after all that still says nothing was saved.
TEST_F(frmUserTest, FirstSaveInsertsLaterSavesUpdate)
{
    open([&](frmUser* form) {
        for (int i = 0; i < frmUser::FieldCount; ++i) {
            auto* masked = qobject_cast<ui::MaskEdit*>(box(form, i));
            EXPECT_EQ(masked ? masked->isBlank() : box(form, i)->text().isEmpty(), true) << i;
        }
        EXPECT_EQ(box(form, 2)->displayText(), QStringLiteral("   -  -     ")) << "dashes show while empty";
        EXPECT_FALSE(box(form, 4)->isEnabled()) << "the address comes from the postal lookup only";
        EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("btnPost"))->isEnabled());

        ASSERT_EQ(focusName(), QStringLiteral("txtInput_0"));
        typeText(QStringLiteral("한빛주유소"));
        press(Qt::Key_Return);
        typeText(QStringLiteral("홍길동"));
        press(Qt::Key_Down);
        ASSERT_EQ(focusName(), QStringLiteral("txtInput_2"));
        typeText(QStringLiteral("123-45-67890"));
        press(Qt::Key_Return);
        ASSERT_EQ(focusName(), QStringLiteral("txtInput_3"));
        typeText(QStringLiteral("135-080"));
        press(Qt::Key_Return);
        EXPECT_EQ(lookups.size(), 1) << "nothing found: the pop-up is shown for a new search";
        ASSERT_EQ(focusName(), QStringLiteral("txtInput_5")) << "past the address and the lookup button";
        press(Qt::Key_Up);
        ASSERT_EQ(focusName(), QStringLiteral("txtInput_3"));
        press(Qt::Key_Down);
        typeText(QStringLiteral("12-3"));
        press(Qt::Key_Return);
        typeText(QStringLiteral("도소매"));
        press(Qt::Key_Return);
        typeText(QStringLiteral("유류"));
        press(Qt::Key_Return);
        ASSERT_EQ(focusName(), QStringLiteral("btnSave"));
        EXPECT_TRUE(strips.isEmpty());
        press(Qt::Key_Return);
    });
    EXPECT_EQ(strips, QStringList { kSaved });
    EXPECT_EQ(
        rows(), QStringList { QStringLiteral("한빛주유소|홍길동|1234567890|135080||12-3|도소매|유류") });

    open([&](frmUser* form) {
        EXPECT_EQ(box(form, 2)->text(), QStringLiteral("123-45-67890"));
        EXPECT_EQ(box(form, 3)->text(), QStringLiteral("135-080"));
        retype(box(form, 1), QStringLiteral("김철수"));
        form->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    EXPECT_EQ(strips, QStringList { kSaved });
    EXPECT_EQ(
        rows(), QStringList { QStringLiteral("한빛주유소|김철수|1234567890|135080||12-3|도소매|유류") });

    open([&](frmUser* form) { form->close(); });
    EXPECT_EQ(strips, QStringList { kNotSaved });
    EXPECT_EQ(rows().size(), 1);
}

// Enter in the postal box looks the code up: one match fills the code and the address at once.
TEST_F(frmUserTest, PostalLookupFillsCodeAndAddress)
{
    execOn(yearPath, { QStringLiteral("INSERT INTO PostCode VALUES ('135080', '서울 강남구', '역삼동', ' ')") });
    open([&](frmUser* form) {
        box(form, 3)->setFocus();
        typeText(QStringLiteral("135-080"));
        press(Qt::Key_Return);
        EXPECT_TRUE(lookups.isEmpty()) << "one match needs no list";
        EXPECT_EQ(box(form, 3)->text(), QStringLiteral("135-080"));
        EXPECT_TRUE(box(form, 4)->text().startsWith(QStringLiteral("서울 강남구 역삼동")))
            << box(form, 4)->text().toStdString();
        form->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    const QStringList saved = rows();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].contains(QStringLiteral("|135080|서울 강남구 역삼동"))) << saved[0].toStdString();
}

// The registration number is stored as its digits and the postal code as its digits without
// blanks, whichever way they were typed, on an insert as well as on an update.
TEST_F(frmUserTest, RegistrationNumberAndPostalCodeStoredAsDigits)
{
    struct Case
    {
        bool rowExists;
        const char* regist;
        const char* post;
        const char* stored; // Regist|Post
    };
    const Case cases[] = {
        { false, "1234567890", "135-080", "1234567890|135080" },
        { true, "123-45-67890", " 135-080 ", "1234567890|135080" },
        { true, "12", "135080", "12|135080" },
        { false, "", "", "|" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.regist) + " / " + c.post);
        if (c.rowExists) {
            storeRow();
        } else {
            execOn(yearPath, { QStringLiteral("DELETE FROM User") });
        }
        open([&](frmUser* form) {
            retype(box(form, 2), QString::fromLatin1(c.regist));
            retype(box(form, 3), QString::fromLatin1(c.post));
            form->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        });
        EXPECT_EQ(strips, QStringList { kSaved });
        const QStringList saved = rowsOf(yearPath, QStringLiteral("SELECT Regist, Post FROM User"));
        EXPECT_EQ(saved, QStringList { QString::fromLatin1(c.stored) });
    }
}

// The record deleted elsewhere since the window read it: the save is refused and said, the window
// shows what is stored (nothing), and the next save writes the one row.
TEST_F(frmUserTest, ASaveOfARecordGoneSinceOpeningIsRefusedThenTheNextSaveWritesIt)
{
    storeRow();
    open([&](frmUser* form) {
        execOn(yearPath, { QStringLiteral("DELETE FROM User") });
        retype(box(form, 7), QStringLiteral("경유"));
        {
            ScriptedResponder told;
            told.expect(MsgChangedElsewhere, kTitle);
            form->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
            EXPECT_FALSE(told.pending());
        }
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(box(form, 0)->text().isEmpty()) << "the window shows what is stored";
        EXPECT_TRUE(rows().isEmpty());
        retype(box(form, 0), QStringLiteral("한빛주유소"));
        retype(box(form, 7), QStringLiteral("경유"));
        form->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    EXPECT_EQ(strips, QStringList { kSaved });
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT Company, Item FROM User")),
        QStringList { QStringLiteral("한빛주유소|경유") });
}

// A save the table refuses (here by a check of its own): the failure is said, nothing is written,
// no confirmation shows and the window stays open until Esc closes it without saving. A trade name
// over the column's 50 characters never gets that far: its box holds no more.
TEST_F(frmUserTest, RefusedSaveSaysSoAndStaysOpen)
{
    for (const bool rowExists : { true, false }) {
        SCOPED_TRACE(rowExists ? "update" : "insert");
        if (rowExists) {
            storeRow();
        } else {
            execOn(yearPath, { QStringLiteral("DELETE FROM User") });
        }
        execOn(yearPath, { QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON User BEGIN "
                                          "SELECT RAISE(ABORT, 'refused'); END"),
                             QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON User BEGIN "
                                            "SELECT RAISE(ABORT, 'refused'); END") });
        const QStringList before = rows();
        ScriptedResponder messages;
        messages.expect(kSaveFailed, kTitle);
        open([&](frmUser* form) {
            retype(box(form, 0), QString(51, QLatin1Char('A')));
            EXPECT_EQ(box(form, 0)->text(), QString(50, QLatin1Char('A'))) << "the box holds what its column holds";
            form->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
            EXPECT_FALSE(messages.pending());
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(strips.isEmpty());
            EXPECT_EQ(box(form, 0)->text().size(), 50) << "the window keeps its values";
            QTest::keyClick(box(form, 5), Qt::Key_Escape);
        });
        EXPECT_EQ(strips, QStringList { kNotSaved });
        EXPECT_EQ(rows(), before);
        execOn(yearPath, { QStringLiteral("DROP TRIGGER refuse_insert"), QStringLiteral("DROP TRIGGER refuse_update") });
    }
}

// However the operator comes to the stored business number by key, what is typed replaces it whole.
TEST_F(frmUserTest, ANumberTypedOverTheStoredOneReplacesIt)
{
    struct Case
    {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        { 1, Qt::Key_Return, Qt::NoModifier },
        { 1, Qt::Key_Down, Qt::NoModifier },
        { 1, Qt::Key_Tab, Qt::NoModifier },
        { 3, Qt::Key_Up, Qt::NoModifier },
        { 3, Qt::Key_Backtab, Qt::ShiftModifier },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(int(c.key)));
        storeRow();
        open([&](frmUser* form) {
            box(form, c.from)->setFocus();
            QTest::keyClick(focused(), c.key, c.modifiers);
            QApplication::processEvents();
            ASSERT_EQ(focusName(), QStringLiteral("txtInput_2"));
            typeText(QStringLiteral("9876"));
            form->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        });
        EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT Regist FROM User")), QStringList { QStringLiteral("9876") });
    }
}

} // namespace

} // namespace frm_user_test
