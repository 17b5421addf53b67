// The callers' waiting list: oldest first, each number stamped with the time it came in.
#include "links/CallerQueue.h"

#include "platform/shell/Clock.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace caller_queue_test {

namespace {

class CallerQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { CallerQueue::instance().clear(); }
    void TearDown() override
    {
        CallerQueue::instance().clear();
        shell::setToday(QDate());
    }
};

TEST_F(CallerQueueTest, NumbersComeBackOldestFirstWithoutTheirTimes)
{
    EXPECT_EQ(DequeueCallerNumber(), QString()) << "an empty list gives nothing";
    EXPECT_TRUE(CallerQueue::instance().items().isEmpty());

    shell::setToday(QDate(2026, 3, 15));
    for (const char* number : { "0212345678", "", "031 555", "0501" })
        EnqueueCallerNumber(QString::fromLatin1(number));
    const QStringList items = CallerQueue::instance().items();
    ASSERT_EQ(items.size(), 4);
    const QRegularExpression stamp(QStringLiteral("^0212345678 \\[2026-03-15 \\d\\d:\\d\\d:\\d\\d\\]$"));
    EXPECT_TRUE(stamp.match(items[0]).hasMatch()) << items[0].toStdString();
    EXPECT_TRUE(items[1].startsWith(QStringLiteral(" [2026-03-15 "))) << items[1].toStdString();

    // An empty number gives "" and its item leaves all the same; a number with a blank is cut there.
    EXPECT_EQ(DequeueCallerNumber(), QStringLiteral("0212345678"));
    EXPECT_EQ(DequeueCallerNumber(), QString());
    EXPECT_EQ(CallerQueue::instance().items().size(), 2);
    EXPECT_EQ(DequeueCallerNumber(), QStringLiteral("031"));
    EXPECT_EQ(DequeueCallerNumber(), QStringLiteral("0501"));
    EXPECT_EQ(DequeueCallerNumber(), QString());
    EXPECT_TRUE(CallerQueue::instance().items().isEmpty());
}

} // namespace

} // namespace caller_queue_test
