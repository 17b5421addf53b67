/*
 * Exercises the message service: showMessage, showListMessage, inputBox, waitWithMessage and beep,
 * together with the ScriptedResponder that the tests use in their place. Each request goes to the
 * responder installed with setResponder or setInputResponder. Each setter returns the responder it
 * replaced, and the tests put that one back. An empty responder makes the service show its real
 * box, and ModalScript then drives that box by keys or calls while it is modal. The later tests
 * check where a real box stands on the screen, also under a window manager through X tools, and
 * where the keys go once it closes.
 */
#include "platform/ui/MessageService.h"

#include "platform/ui/ModalRunner.h"
#include "support/TestHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace message_service_test {

namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

// Turns the UTF-8 literals into QString, so Korean text compares equal to what the service passes
// on.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(MessageService, ResponderGetsTheRequestAndItsAnswerIsReturned)
{
    ui::MessageRequest seen;
    // The previous responder is kept and put back once the call is done, so that later tests get
    // the one they had.
    const ui::Responder previous = ui::setResponder([&seen](const ui::MessageRequest& request) {
        seen = request;
        return Answer::No;
    });
    // The last argument is the default answer, and the responder sees it unchanged when the
    // buttons offer it.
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

// When the default is not among the buttons, the first button becomes the default. Yes/No asked
// for Ok gives Yes; Ok asked for Cancel gives Ok; Ok/Cancel asked for Yes gives Ok.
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
        // The expected answer must be one the buttons offer, or the responder itself fails the
        // test.
        responder.expect(QStringLiteral("q"), c.effective);
        ui::showMessage(QStringLiteral("q"), QStringLiteral("t"), c.buttons, Icon::None, c.asked);
        ASSERT_EQ(responder.requests().size(), 1);
        // The request carries the corrected default, not the one the caller asked for.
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
    // With no responder, the service shows a real QMessageBox.
    const ui::Responder scripted = ui::setResponder({}); // the real box, for once
    for (const auto& c : cases) {
        SCOPED_TRACE(answerName(c.expected).toStdString());
        int boxes = 0;
        // The script runs once the box is the active modal widget. It checks the box and then
        // presses the key that ends it.
        ModalScript script([&](QDialog* dialog) {
            ++boxes;
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), u8("이월 작업"));
            // The "\r\n" passed in shows as a single "\n".
            EXPECT_EQ(box->text(), u8("첫 줄\n둘째 줄"));
            EXPECT_EQ(box->standardButtons(), c.shownButtons);
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            QTest::keyClick(box, c.key);
        });
        // Escape gives the cancelling button: Ok alone gives Ok, Ok/Cancel gives Cancel, Yes/No
        // gives No, Yes/No/Cancel gives Cancel. Return gives the default.
        EXPECT_EQ(ui::showMessage(
                      u8("첫 줄\r\n둘째 줄"), u8("이월 작업"), c.buttons, Icon::Warning, c.defaultAnswer),
            c.expected);
        // Exactly one box was shown for each call.
        EXPECT_EQ(boxes, 1);
    }
    ui::setResponder(scripted);
}

// A box goes along with its owner and is centred again when it sizes itself after it showed, always
// wholly on the screen, however far off it the owner was dragged; a box moved by anyone but the
// program (the operator dragging it or moving it by the window manager's keys, a program doing it for
// him) stays where it was put, whatever its owner does next. The same for every kind of box.
TEST(MessageService, ABoxFollowsItsOwnerOnTheScreenAndStaysWhereItIsMoved)
{
    QWidget owner;
    owner.setGeometry(300, 200, 400, 300);
    owner.show();
    QApplication::setActiveWindow(&owner);
    // Manhattan distance between the centres of the box frame and the owner frame. The checks
    // allow 2 pixels for rounding.
    const auto offCentre = [&owner](const QWidget* box) {
        return (box->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength();
    };
    const ui::Responder scripted = ui::setResponder({});
    // inputBox goes to the input responder, so that one is cleared as well to get its real box.
    const ui::InputResponder scriptedInput = ui::setInputResponder({});
    const std::function<void()> kinds[] = {
        [] { ui::showMessage(u8("확인하십시오."), u8("이월 작업")); },
        [] { ui::showListMessage(u8("다음 파일"), { u8("가.mdb"), u8("나.mdb") }, u8("확인하십시오."), u8("이월 작업")); },
        [] { ui::inputBox(u8("번호 입력"), u8("발신번호 테스트")); },
    };
    for (const auto& show : kinds) {
        // The owner goes back to its start each round, because the previous round left it
        // elsewhere.
        owner.move(300, 200);
        QApplication::setActiveWindow(&owner);
        int afterOwnerMoved = -1;
        int afterGrowing = -1;
        QRect screen;
        QRect besideOwnerOffScreen;
        QPoint stayed;
        QPoint stayedWhenOwnerMoved;
        ModalScript script([&](QDialog* box) {
            // The box is given up to a second to come over its owner.
            EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre(box) <= 2; }, 1000));
            owner.move(120, 90);
            QApplication::processEvents();
            afterOwnerMoved = offCentre(box);
            // A box sizes itself to its text, growing from its top left corner.
            box->resize(box->width() + 60, box->height() + 20);
            QApplication::processEvents();
            afterGrowing = offCentre(box);
            screen = box->screen()->availableGeometry();
            // The owner is moved so that only a 40 by 30 corner of it stays on the available
            // screen; the box frame must still lie wholly on the screen.
            owner.move(screen.right() - 40, screen.bottom() - 30);
            QTest::qWait(250);
            besideOwnerOffScreen = box->frameGeometry();
            owner.move(120, 90);
            QTest::qWait(250);
            // This move of the box stands for one made by anyone but the service. From then on,
            // the box must keep 15,25 even when the owner moves.
            box->move(15, 25);
            QTest::qWait(250);
            stayed = box->pos();
            owner.move(200, 160);
            QTest::qWait(250);
            stayedWhenOwnerMoved = box->pos();
            // Rejecting ends the modal loop, so show() returns and the checks below run.
            box->reject();
        });
        show();
        EXPECT_LE(afterOwnerMoved, 2);
        EXPECT_LE(afterGrowing, 2);
        EXPECT_TRUE(screen.contains(besideOwnerOffScreen))
            << besideOwnerOffScreen.x() << "," << besideOwnerOffScreen.y() << " on a screen of "
            << screen.width() << "x" << screen.height();
        EXPECT_EQ(stayed, QPoint(15, 25));
        EXPECT_EQ(stayedWhenOwnerMoved, QPoint(15, 25));
    }
    ui::setInputResponder(scriptedInput);
    ui::setResponder(scripted);
}

// A tool of the display's, run to its end; false when it failed.
bool display(const QString& tool, const QStringList& arguments, QString* output = nullptr)
{
    // Waits up to five seconds. A timeout or a nonzero exit code gives false, and the output is
    // read only when asked for.
    QProcess run;
    run.start(tool, arguments);
    if (!run.waitForFinished(5000) || run.exitCode() != 0) return false;
    if (output) *output = QString::fromUtf8(run.readAllStandardOutput());
    return true;
}

// A window's outer frame as the display shows it: its place and size, and the window manager's frame.
QRect shownFrame(const QWidget* window)
{
    // The native window id, as the X tools take it.
    const QString id = QString::number(window->winId());
    QString info;
    QString extents;
    if (!display(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id }, &info)
        || !display(QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") }, &extents))
        return {};
    // Reads a "label: number" line from the xwininfo output; a label that is missing gives 0.
    const auto number = [&info](const char* label) {
        const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        return line.match(info).captured(1).toInt();
    };
    const QRegularExpressionMatch edges
        = QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
    const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    return client.marginsAdded(QMargins(edges.captured(1).toInt(), edges.captured(3).toInt(), edges.captured(2).toInt(),
        edges.captured(4).toInt()));
}

QString described(const QRect& r)
{
    // Written as "x,y wxh" for the failure messages.
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Under a window manager (Xvfb and openbox), a question over its owner: moved by the window manager's
// keys (its window menu's Move, arrows, Return) it moves and stays there; moved by a program for the
// operator it stays there. An owner dragged mostly off the screen takes no box off the screen with it,
// neither one open meanwhile nor one that opens then.
TEST(MessageService, UnderAWindowManagerABoxStaysWhereItIsMovedAndOnTheScreen)
{
    // Runs only on xcb with the environment variable set, which marks a display that has a window
    // manager.
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !qEnvironmentVariableIsSet("ORVANE_TEST_WM"))
        GTEST_SKIP() << "needs a display with a window manager (tests/scripts/under-window-manager.sh)";
    QWidget owner;
    owner.setWindowTitle(u8("판매 등록"));
    owner.resize(520, 380);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    const QRect screen = owner.screen()->geometry();
    const auto overOwner = [&owner](const QWidget* box) {
        // Both frames are measured by the display, with 4 pixels allowed.
        return (shownFrame(box).center() - shownFrame(&owner).center()).manhattanLength() <= 4;
    };
    const ui::Responder scripted = ui::setResponder({});
    // Problems are gathered here inside the scripts and reported together once every box is
    // closed.
    QStringList faults;
    {
        ModalScript script([&](QDialog* box) {
            if (!QTest::qWaitFor([&] { return overOwner(box); }, 5000)) faults << QStringLiteral("never over its owner");
            QTest::qWait(400); // the operator reads it before he moves it
            const QRect centred = shownFrame(box);
            // alt+space opens the window menu and m picks Move. The arrows then move the box, and
            // Return ends the move.
            display(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("200"),
                                                    QStringLiteral("alt+space"), QStringLiteral("m") });
            display(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"),
                                                    QStringLiteral("Left"), QStringLiteral("Left"), QStringLiteral("Left"),
                                                    QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return") });
            QTest::qWait(300);
            const QRect byKeys = shownFrame(box);
            // An unchanged top left means the window manager's keys did not move the box.
            if (byKeys.topLeft() == centred.topLeft())
                faults << QStringLiteral("did not move by the window manager's keys from %1").arg(described(centred));
            QTest::qWait(500);
            // Half a second later the box must stand where the keys left it, not pulled back over
            // its owner.
            if (shownFrame(box) != byKeys)
                faults << QStringLiteral("moved by keys to %1, went to %2").arg(described(byKeys), described(shownFrame(box)));
            // Moves the box to 60,70 as another program would do for the operator.
            display(QStringLiteral("xdotool"),
                { QStringLiteral("windowmove"), QString::number(box->winId()), QStringLiteral("60"), QStringLiteral("70") });
            QTest::qWait(300);
            const QRect byProgram = shownFrame(box);
            QTest::qWait(500);
            // A fault if the program's move did not take, or if the box left 60,70 afterwards.
            if (byProgram.topLeft() == byKeys.topLeft() || shownFrame(box) != byProgram)
                faults << QStringLiteral("moved by a program from %1, stands at %2").arg(described(byKeys), described(shownFrame(box)));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ui::showMessage(u8("거래처를 변경하시겠습니까?"), u8("판매 등록"), Buttons::YesNo, Icon::Question);
    }
    {
        // Dragged off meanwhile, then the next box opens over it as it stands.
        ModalScript script([&](QDialog* box) {
            if (!QTest::qWaitFor([&] { return overOwner(box); }, 5000)) faults << QStringLiteral("never over its owner");
            // Leaves only about a 24 by 30 corner of the owner on the screen.
            display(QStringLiteral("xdotool"), { QStringLiteral("windowmove"), QString::number(owner.winId()),
                                                    QString::number(screen.right() - 24), QString::number(screen.bottom() - 30) });
            QTest::qWait(800);
            // The box that was open while its owner went off must still lie wholly on the screen.
            if (!screen.contains(shownFrame(box)))
                faults << QStringLiteral("open while its owner went off: %1 on a screen of %2").arg(described(shownFrame(box)), described(screen));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ui::showMessage(u8("거래처를 변경하시겠습니까?"), u8("판매 등록"), Buttons::YesNo, Icon::Question);
    }
    {
        // The owner is left where it went, so this box opens over an owner that is mostly off the
        // screen.
        ModalScript script([&](QDialog* box) {
            QTest::qWait(800);
            if (!screen.contains(shownFrame(box)))
                faults << QStringLiteral("opened over an owner off the screen: %1 on a screen of %2").arg(described(shownFrame(box)), described(screen));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        ui::showMessage(u8("전년도 DB파일을 찾을 수 없습니다."), u8("판매 등록"));
    }
    ui::setResponder(scripted);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// After every box of the service (a question, a refusal, a list, the wait box, an input box) the keys
// go back to the line box that had them, in a window of its own and in a modal window alike, and what
// the operator types next lands there.
TEST(MessageService, AfterEveryBoxTheKeysGoBackToTheBoxThatHadThem)
{
    // Real boxes of every kind. The loops below make 2 × 2 × 5 = 20 runs.
    const ui::Responder scripted = ui::setResponder({});
    const ui::InputResponder scriptedInput = ui::setInputResponder({});
    const struct
    {
        const char* kind;
        std::function<void()> show;
    } kinds[] = {
        { "question", [] { ui::showMessage(u8("거래처를 변경하시겠습니까?"), u8("판매 등록"), Buttons::YesNo, Icon::Question); } },
        { "refusal", [] { ui::showMessage(u8("숫자만 입력하십시오!"), u8("판매 등록"), Buttons::Ok, Icon::Critical); } },
        { "list", [] { ui::showListMessage(u8("다음 파일"), { u8("가.mdb") }, u8("확인하십시오."), u8("이월 작업")); } },
        { "wait", [] {
             QElapsedTimer waited;
             waited.start();
             ui::waitWithMessage(u8("기다리는 중"), u8("백업"), [&waited] { return waited.elapsed() < 300; });
         } },
        { "input", [] { ui::inputBox(u8("번호 입력"), u8("발신번호 테스트")); } },
    };
    for (const bool editorGoes : { false, true }) {
        for (const bool inAModalWindow : { false, true }) {
            for (const auto& k : kinds) {
                SCOPED_TRACE(std::string(k.kind) + (inAModalWindow ? " over a modal window" : "")
                    + (editorGoes ? ", its editor closed meanwhile" : ""));
                QDialog window;
                auto* first = new QLineEdit(&window);
                auto* second = new QLineEdit(&window);
                auto* layout = new QVBoxLayout(&window);
                layout->addWidget(first);
                layout->addWidget(second);
                // An editor opened inside the box, as a cell's editor inside its grid, closed while the
                // box shows (the cell written by the command): the keys then go to the box around it.
                QPointer<QLineEdit> editor;
                QString typedAfter;
                bool focusReturned = false;
                // Gives the keys to the second line box, or to an editor made as its child, then
                // shows the box.
                const auto work = [&] {
                    if (editorGoes) {
                        editor = new QLineEdit(second);
                        editor->show();
                        editor->setFocus();
                    } else {
                        second->setFocus();
                    }
                    ModalScript boxes([&editor](QDialog* box) {
                        // QPointer gives null when no editor was made, and deleting null does
                        // nothing.
                        delete editor.data();
                        // The wait box ends by itself.
                        if (box->objectName() != QStringLiteral("waitMessageBox")) QTest::keyClick(box, Qt::Key_Escape);
                    });
                    k.show();
                    // The operator's next keys come through the event loop, after the window is back.
                    focusReturned = QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 1000)
                        && QApplication::focusWidget() == second;
                    // "12" goes to whatever has the keys, and typedAfter shows whether that was
                    // the second box.
                    if (QApplication::focusWidget()) QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
                    typedAfter = second->text();
                };
                if (inAModalWindow) {
                    // The work runs inside the modal window's own loop, and accept then ends that
                    // loop.
                    ModalScript outer([&](QDialog*) {
                        work();
                        window.accept();
                    });
                    ui::runModal(&window);
                } else {
                    // The window must be active before its line box can hold the keys.
                    window.show();
                    QApplication::setActiveWindow(&window);
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                    work();
                }
                EXPECT_TRUE(focusReturned) << "the keys are not back in the box that had them";
                EXPECT_EQ(typedAfter, QStringLiteral("12"));
            }
        }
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
        // Key_unknown stands for closing the box by its close box instead of a key.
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
            // Boxes of the service are told apart from the program's own windows by this test.
            EXPECT_TRUE(ui::isServiceBox(dialog));
            EXPECT_EQ(dialog->windowTitle(), u8("발신번호 테스트"));
            QStringList buttons;
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                buttons << button->text();
            // Sorted so the check does not depend on the order the buttons are found in.
            buttons.sort();
            EXPECT_EQ(buttons, (QStringList { u8("취소"), u8("확인") }));
            auto* box = dialog->findChild<QLineEdit*>();
            ASSERT_NE(box, nullptr);
            // The default text is already in the box when it opens.
            EXPECT_EQ(box->text(), u8("기본"));
            box->setText(QString::fromLatin1(c.typed));
            if (c.key == Qt::Key_unknown) {
                dialog->close();
            } else {
                // Enter gives the typed text; Escape gives nullopt.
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
        // The responder's answer is returned without any box being shown.
        return std::optional<QString>(u8("답"));
    });
    EXPECT_EQ(ui::inputBox(u8("물음"), u8("제목")), u8("답"));
    EXPECT_EQ(seen.prompt, u8("물음"));
    EXPECT_EQ(seen.title, u8("제목"));
    // A default left out arrives as an empty string.
    EXPECT_EQ(seen.defaultText, QString());
    ui::setInputResponder(previous);

    QWidget plain;
    EXPECT_FALSE(ui::isServiceBox(&plain));
    // Null is not a service box.
    EXPECT_FALSE(ui::isServiceBox(nullptr));
}

TEST(MessageService, BeepIsCounted)
{
    // The count adds up over the whole run, so only the increase is checked.
    const int before = ui::beepCount();
    ui::beep();
    ui::beep();
    EXPECT_EQ(ui::beepCount(), before + 2);
}

TEST(ScriptedResponder, AnswersExpectedMessagesInOrder)
{
    ScriptedResponder responder;
    // Expectations are met in order. expect matches the whole text, and the title when one is
    // given; expectContains matches a part of the text.
    responder.expect(u8("저장되었습니다!"), u8("저장"), Answer::Ok)
        .expectContains(u8("삭제하시겠습니까"), Answer::No)
        .expect(u8("계속하시겠습니까?"), Answer::Yes);

    EXPECT_EQ(ui::showMessage(u8("저장되었습니다!"), u8("저장")), Answer::Ok);
    EXPECT_EQ(ui::showMessage(u8("홍길동을 삭제하시겠습니까?"), u8("자료 삭제"), Buttons::YesNo), Answer::No);
    EXPECT_EQ(ui::showMessage(u8("계속하시겠습니까?"), u8("아무 제목"), Buttons::YesNo), Answer::Yes);
    // Every expectation has been used.
    EXPECT_FALSE(responder.pending());
    EXPECT_EQ(responder.shown(),
        QStringList({ u8("저장되었습니다!"), u8("홍길동을 삭제하시겠습니까?"), u8("계속하시겠습니까?") }));
}

TEST(ScriptedResponder, FailsTheTestOnAWrongOrMissingMessage)
{
    // Each block installs its own responder. A missing message is reported when the responder is
    // destroyed at the end of its block.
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
    // An Ok-only box cannot give Yes, so scripting Yes for it fails.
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
    // With no ScriptedResponder installed, any message fails the test and names its text.
    EXPECT_NONFATAL_FAILURE(ui::showMessage(QStringLiteral("nobody expects this"), QStringLiteral("t")),
        "no ScriptedResponder was installed: \"nobody expects this\"");
}

TEST(ScriptedResponder, RestoresTheResponderBeforeIt)
{
    ScriptedResponder outer;
    outer.expect(QStringLiteral("to the outer one"), Answer::Cancel);
    {
        // The inner responder takes the messages while it lives, and once destroyed it puts the
        // outer one back.
        ScriptedResponder inner;
        inner.expect(QStringLiteral("to the inner one"));
        ui::showMessage(QStringLiteral("to the inner one"), QString());
    }
    EXPECT_EQ(
        ui::showMessage(QStringLiteral("to the outer one"), QString(), Buttons::OkCancel), Answer::Cancel);
}

} // namespace

} // namespace message_service_test
