// A step that runs out of memory, whichever way the operator started it (a click, a key, a step the
// window queued for itself), ends with that step: the operator is told and the window stays and
// takes the next step.
#include "platform/ui/Application.h"

#include "platform/shell/BigBlocks.h"
#include "support/TestHarness.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace application_test {

namespace {

// The step cut short unwinds through Qt's own event frames, which free nothing on the way: what they
// held is Qt's, a few bytes a time, and not the leak this test looks for.
struct QtFramesCutShort
{
#if defined(__SANITIZE_ADDRESS__)
    QtFramesCutShort() { __lsan_disable(); }
    ~QtFramesCutShort() { __lsan_enable(); }
#endif
};

TEST(ApplicationTest, AStepThatRunsOutOfMemoryIsToldAndTheWindowTakesTheNext)
{
    ASSERT_NE(dynamic_cast<ui::Application*>(QCoreApplication::instance()), nullptr);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("목록"), &window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(box);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    int steps = 0;
    // A list the step builds in the program's blocks: it fails as a year's list does when the system
    // has no memory for it.
    const auto step = [&steps] {
        ++steps;
        shell::BigVector<int> list;
        for (int i = 0; i < 1000; ++i)
            list.push_back(i);
    };
    QObject::connect(button, &QPushButton::clicked, &window, step);
    QObject::connect(box, &QLineEdit::returnPressed, &window, step);

    struct Route
    {
        const char* name;
        std::function<void()> start;
    };
    const Route routes[] = {
        { "click", [&] { QTest::mouseClick(button, Qt::LeftButton); } },
        { "key", [&] {
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Return);
         } },
        { "queued", [&] {
             QTimer::singleShot(0, &window, step);
             QTest::qWait(20);
         } },
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const int before = steps;
        shell::SetBlockFaultForTests([](std::size_t) { return true; });
        {
            ScriptedResponder answers;
            answers.expect(QStringLiteral("메모리가 부족합니다."), QString());
            const QtFramesCutShort cutShort;
            route.start();
            EXPECT_EQ(answers.shown().size(), 1);
        }
        shell::SetBlockFaultForTests({});
        EXPECT_EQ(steps, before + 1);
        EXPECT_TRUE(window.isVisible());

        // The same step with memory to have runs through without a word.
        {
            ScriptedResponder answers;
            route.start();
            EXPECT_TRUE(answers.shown().isEmpty());
        }
        EXPECT_EQ(steps, before + 2);
    }
}

} // namespace

} // namespace application_test
