#include "platform/ui/MessageService.h"

#include "support/TestHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace message_service_test {

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(MessageService, ResponderGetsTheRequestAndItsAnswerIsReturned)
{
    ui::MessageRequest seen;
    const ui::Responder previous = ui::setResponder([&seen](const ui::MessageRequest& request) {
        seen = request;
        return Answer::No;
    });
    const Answer answer = ui::showMessage(
        u8("자료를 삭제하시겠습니까?"), u8("자료 삭제"), Buttons::YesNo, Icon::Question, Answer::No);
    ui::setResponder(previous);

    EXPECT_EQ(answer, Answer::No);
    EXPECT_EQ(seen.text, u8("자료를 삭제하시겠습니까?"));
    EXPECT_EQ(seen.title, u8("자료 삭제"));
    EXPECT_EQ(seen.buttons, Buttons::YesNo);
    EXPECT_EQ(seen.icon, Icon::Question);
    EXPECT_EQ(seen.defaultAnswer, Answer::No);
}

TEST(MessageService, DefaultTheButtonsDoNotOfferFallsBackToTheFirstButton)
{
    const struct
    {
        Buttons buttons;
        Answer asked;
        Answer effective;
    } cases[] = {
        { Buttons::YesNo, Answer::Ok, Answer::Yes },
        { Buttons::YesNo, Answer::No, Answer::No },
        { Buttons::Ok, Answer::Cancel, Answer::Ok },
        { Buttons::OkCancel, Answer::Yes, Answer::Ok },
        { Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel },
    };
    for (const auto& c : cases) {
        ScriptedResponder responder;
        responder.expect(QStringLiteral("q"), c.effective);
        ui::showMessage(QStringLiteral("q"), QStringLiteral("t"), c.buttons, Icon::None, c.asked);
        ASSERT_EQ(responder.requests().size(), 1);
        EXPECT_EQ(responder.requests().front().defaultAnswer, c.effective)
            << answerName(c.asked).toStdString();
    }
}

// The real box, driven by keys through the modal runner: Esc and Enter give what the operator gets.
TEST(MessageService, RealBoxAnswersEscAndEnterAsAsked)
{
    const struct
    {
        Buttons buttons;
        Answer defaultAnswer;
        Qt::Key key;
        Answer expected;
        QMessageBox::StandardButtons shownButtons;
    } cases[] = {
        { Buttons::Ok, Answer::Ok, Qt::Key_Escape, Answer::Ok, QMessageBox::Ok },
        { Buttons::OkCancel, Answer::Ok, Qt::Key_Escape, Answer::Cancel,
            QMessageBox::Ok | QMessageBox::Cancel },
        { Buttons::YesNo, Answer::Yes, Qt::Key_Escape, Answer::No, QMessageBox::Yes | QMessageBox::No },
        { Buttons::YesNoCancel, Answer::Yes, Qt::Key_Escape, Answer::Cancel,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel },
        { Buttons::YesNo, Answer::No, Qt::Key_Return, Answer::No, QMessageBox::Yes | QMessageBox::No },
        { Buttons::YesNo, Answer::Yes, Qt::Key_Return, Answer::Yes, QMessageBox::Yes | QMessageBox::No },
        { Buttons::OkCancel, Answer::Cancel, Qt::Key_Return, Answer::Cancel,
            QMessageBox::Ok | QMessageBox::Cancel },
    };
    const ui::Responder scripted = ui::setResponder({}); // the real box, for once
    for (const auto& c : cases) {
        SCOPED_TRACE(answerName(c.expected).toStdString());
        int boxes = 0;
        ModalScript script([&](QDialog* dialog) {
            ++boxes;
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), u8("이월 작업"));
            EXPECT_EQ(box->text(), u8("첫 줄\n둘째 줄"));
            EXPECT_EQ(box->standardButtons(), c.shownButtons);
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            QTest::keyClick(box, c.key);
        });
        EXPECT_EQ(ui::showMessage(
                      u8("첫 줄\r\n둘째 줄"), u8("이월 작업"), c.buttons, Icon::Warning, c.defaultAnswer),
            c.expected);
        EXPECT_EQ(boxes, 1);
    }
    ui::setResponder(scripted);
}

// A box moved away while it shows (a window manager placing it late by a rule of its own, however
// late, or its owner being placed, or the box sizing itself after it was centred) goes back over its
// owner; a box the operator drags with the mouse stays where it is dropped. The same for every kind
// of box of the service.
TEST(MessageService, ABoxPlacedLateGoesBackOverItsOwnerAndStaysWhereTheOperatorPutsIt)
{
    QWidget owner;
    owner.setGeometry(300, 200, 400, 300);
    owner.show();
    QApplication::setActiveWindow(&owner);
    const auto offCentre = [&owner](const QWidget* box) {
        return (box->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength();
    };
    const ui::Responder scripted = ui::setResponder({});
    const ui::InputResponder scriptedInput = ui::setInputResponder({});
    const std::function<void()> kinds[] = {
        [] { ui::showMessage(u8("확인하십시오."), u8("이월 작업")); },
        [] { ui::showListMessage(u8("다음 파일"), { u8("가.mdb"), u8("나.mdb") }, u8("확인하십시오."), u8("이월 작업")); },
        [] { ui::inputBox(u8("번호 입력"), u8("발신번호 테스트")); },
    };
    for (const auto& show : kinds) {
        owner.move(300, 200);
        QApplication::setActiveWindow(&owner);
        int misplaced = -1;
        int afterOwnerMoved = -1;
        int afterGrowing = -1;
        int placedLate = -1;
        QPoint operatorPut;
        QPoint stayed;
        ModalScript script([&](QDialog* box) {
            box->move(0, 0); // the window manager's own rule, after the box showed
            QApplication::processEvents();
            misplaced = offCentre(box);
            owner.move(120, 90);
            QApplication::processEvents();
            afterOwnerMoved = offCentre(box);
            // A box sizes itself to its text, growing from its top left corner.
            box->resize(box->width() + 60, box->height() + 20);
            QApplication::processEvents();
            afterGrowing = offCentre(box);
            QTest::qWait(700);
            box->move(10, 10); // the window manager, late
            QTest::qWait(250);
            placedLate = offCentre(box);
            // The operator drags it by its title.
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
            operatorPut = QPoint(15, 25);
            box->move(operatorPut);
            QApplication::processEvents();
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::qWait(250);
            stayed = box->pos();
            box->reject();
        });
        show();
        EXPECT_LE(misplaced, 2);
        EXPECT_LE(afterOwnerMoved, 2);
        EXPECT_LE(afterGrowing, 2);
        EXPECT_LE(placedLate, 2);
        EXPECT_EQ(stayed, operatorPut);
    }
    ui::setInputResponder(scriptedInput);
    ui::setResponder(scripted);
}

// The input box: the text typed on OK (Enter), nothing on Cancel (Esc) or its close box; Korean
// buttons; a box of the service, told apart from the program's windows.
TEST(MessageService, InputBoxGivesTheTextOrNothing)
{
    struct Case
    {
        const char* label;
        const char* typed;
        Qt::Key key; // Qt::Key_unknown: the close box
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { "Enter", "0212345678", Qt::Key_Return, QStringLiteral("0212345678") },
        { "Enter on nothing", "", Qt::Key_Return, QString() },
        { "Esc", "0212345678", Qt::Key_Escape, std::nullopt },
        { "close box", "0212345678", Qt::Key_unknown, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int boxes = 0;
        ModalScript script([&](QDialog* dialog) {
            ++boxes;
            EXPECT_TRUE(ui::isServiceBox(dialog));
            EXPECT_EQ(dialog->windowTitle(), u8("발신번호 테스트"));
            QStringList buttons;
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                buttons << button->text();
            buttons.sort();
            EXPECT_EQ(buttons, (QStringList { u8("취소"), u8("확인") }));
            auto* box = dialog->findChild<QLineEdit*>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), u8("기본"));
            box->setText(QString::fromLatin1(c.typed));
            if (c.key == Qt::Key_unknown) {
                dialog->close();
            } else {
                QTest::keyClick(box, c.key);
            }
        });
        EXPECT_EQ(ui::inputBox(u8("번호 입력"), u8("발신번호 테스트"), u8("기본")), c.expected);
        EXPECT_EQ(boxes, 1);
    }

    // A responder answers in its place.
    ui::InputRequest seen;
    const ui::InputResponder previous = ui::setInputResponder([&](const ui::InputRequest& request) {
        seen = request;
        return std::optional<QString>(u8("답"));
    });
    EXPECT_EQ(ui::inputBox(u8("물음"), u8("제목")), u8("답"));
    EXPECT_EQ(seen.prompt, u8("물음"));
    EXPECT_EQ(seen.title, u8("제목"));
    EXPECT_EQ(seen.defaultText, QString());
    ui::setInputResponder(previous);

    QWidget plain;
    EXPECT_FALSE(ui::isServiceBox(&plain));
    EXPECT_FALSE(ui::isServiceBox(nullptr));
}

TEST(MessageService, BeepIsCounted)
{
    const int before = ui::beepCount();
    ui::beep();
    ui::beep();
    EXPECT_EQ(ui::beepCount(), before + 2);
}

TEST(ScriptedResponder, AnswersExpectedMessagesInOrder)
{
    ScriptedResponder responder;
    responder.expect(u8("저장되었습니다!"), u8("저장"), Answer::Ok)
        .expectContains(u8("삭제하시겠습니까"), Answer::No)
        .expect(u8("계속하시겠습니까?"), Answer::Yes);

    EXPECT_EQ(ui::showMessage(u8("저장되었습니다!"), u8("저장")), Answer::Ok);
    EXPECT_EQ(ui::showMessage(u8("홍길동을 삭제하시겠습니까?"), u8("자료 삭제"), Buttons::YesNo), Answer::No);
    EXPECT_EQ(ui::showMessage(u8("계속하시겠습니까?"), u8("아무 제목"), Buttons::YesNo), Answer::Yes);
    EXPECT_FALSE(responder.pending());
    EXPECT_EQ(responder.shown(),
        QStringList({ u8("저장되었습니다!"), u8("홍길동을 삭제하시겠습니까?"), u8("계속하시겠습니까?") }));
}

TEST(ScriptedResponder, FailsTheTestOnAWrongOrMissingMessage)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            ui::showMessage(QStringLiteral("surprise"), QStringLiteral("box"));
        },
        "Unexpected message \"surprise\" titled \"box\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("expected"), QStringLiteral("title"));
            ui::showMessage(QStringLiteral("expected"), QStringLiteral("other title"));
        },
        "where the test expected \"expected\" titled \"title\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("never shown"));
        },
        "Expected message was not shown: \"never shown\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("only OK"), Answer::Yes);
            ui::showMessage(QStringLiteral("only OK"), QStringLiteral("t"));
        },
        "does not offer the scripted answer Yes");
}

TEST(ScriptedResponder, MessageWithoutOneFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(ui::showMessage(QStringLiteral("nobody expects this"), QStringLiteral("t")),
        "no ScriptedResponder was installed: \"nobody expects this\"");
}

TEST(ScriptedResponder, RestoresTheResponderBeforeIt)
{
    ScriptedResponder outer;
    outer.expect(QStringLiteral("to the outer one"), Answer::Cancel);
    {
        ScriptedResponder inner;
        inner.expect(QStringLiteral("to the inner one"));
        ui::showMessage(QStringLiteral("to the inner one"), QString());
    }
    EXPECT_EQ(
        ui::showMessage(QStringLiteral("to the outer one"), QString(), Buttons::OkCancel), Answer::Cancel);
}

} // namespace

} // namespace message_service_test
