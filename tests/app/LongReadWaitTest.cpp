// A save at one desk while another desk reads a year, each a process of its own
// (tests/helpers/dbpeer), and a third desk reading meanwhile: the third is never refused, the saving
// window goes on drawing beside a box that says what it waits for, and the save is done once the
// read ends, or stopped by Esc with nothing written.
#include "app/Startup.h"
#include "customers/CustomerStore.h"

#include "customers/CustomerFixture.h"
#include "platform/ui/ModalRunner.h"
#include "support/DbPeer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

namespace long_read_wait_test {

namespace {

// A window of the desk that saves, counting what it draws.
class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class LongReadWaitTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        InstallDatabaseWaits();
    }
    void TearDown() override
    {
        ui::setModalHandler({});
        dao::setReadWaiter(nullptr);
        dao::setBusyNotifier(nullptr);
        CustomerFixture::TearDown();
    }
    std::unique_ptr<DbPeer> peer(const QStringList& args)
    {
        return std::make_unique<DbPeer>(args, app.settingsFolder());
    }
};

TEST_F(LongReadWaitTest, ASaveBesideAnotherDesksYearReadKeepsTheShopReadingAndItsWindowDrawingAndCanBeStopped)
{
    const struct
    {
        const char* what;
        bool stop;
    } cases[] = { { "the read ends", false }, { "Esc stops the wait", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("긴읽기옆저장%1").arg(int(c.stop));
        // Long enough, unreleased, for a third desk to be kept out past its whole wait.
        auto yearReader = peer({ QStringLiteral("yearread"), yearPath, QString::number(dao::kBusyTimeoutMs + 3000) });
        ASSERT_TRUE(yearReader->waitReady()) << yearReader->errors().toStdString();
        auto thirdDesk = peer({ QStringLiteral("readafter"), yearPath, QStringLiteral("1000") });
        ASSERT_TRUE(thirdDesk->waitReady()) << thirdDesk->errors().toStdString();

        CountingWindow window;
        window.resize(200, 100);
        window.show();
        QTimer redraw;
        QObject::connect(&redraw, &QTimer::timeout, &window, [&window] { window.update(); });
        redraw.start(20);

        QString boxText;
        int paintsAtBox = -1;
        int paintsWhileWaiting = 0;
        QPointer<QDialog> box;
        QTimer act;
        QObject::connect(&act, &QTimer::timeout, &window, [&] {
            if (!box) return;
            paintsWhileWaiting = window.paints - paintsAtBox;
            // Once the third desk has had its read and the window has had its turn to draw (on a
            // loaded machine the first tick may come before the first redraw), the wait ends one
            // way or the other. A window that never draws keeps the wait until the year read ends.
            if (paintsWhileWaiting == 0 || !thirdDesk->outputNow().contains(QLatin1String("\n"))) return;
            act.stop();
            if (c.stop)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                yearReader->release();
        });
        ui::setModalHandler([&](QDialog* dialog) {
            if (dialog->objectName() != QLatin1String("waitMessageBox")) return;
            box = dialog;
            for (const QLabel* label : dialog->findChildren<QLabel*>()) boxText += label->text();
            paintsAtBox = window.paints;
            act.start(20);
        });

        const StoreResult saved = CustomerStore(ActiveDB).Save([&name] {
            CustomerInput in;
            in.cName = name;
            return in;
        }());
        ui::setModalHandler({});
        redraw.stop();
        act.stop();

        EXPECT_TRUE(boxText.contains(QStringLiteral("다른 자리에서 한 해 자료를 읽고 있습니다"))) << boxText.toStdString();
        EXPECT_GT(paintsWhileWaiting, 0) << "the window drew nothing while it waited";
        const QString third = thirdDesk->finish();
        // Refused, or kept waiting for as long as the year read lasts, is the same to that desk.
        const QRegularExpressionMatch read
            = QRegularExpression(QStringLiteral("read \\d+ in (\\d+) ms")).match(third);
        EXPECT_TRUE(read.hasMatch() && read.captured(1).toInt() < dao::kBusyTimeoutMs)
            << "a desk was kept from reading: " << third.toStdString();
        EXPECT_FALSE(ActiveDB->inTransaction());
        if (c.stop) {
            EXPECT_FALSE(saved.ok);
            EXPECT_TRUE(saved.error.contains(dao::waitStoppedText())) << saved.error.toStdString();
        } else {
            EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        }
        yearReader->release();
        EXPECT_FALSE(yearReader->finish().isEmpty());
        EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT count(*) FROM Customer WHERE C_Name = '%1'").arg(name)),
            QStringList { QString::number(c.stop ? 0 : 1) });
    }
}

// A transaction too big for the page cache, with other desks at the file: a desk that reads while it
// writes is not kept out, and a year read it meets at its end is waited for in view, not refused.
TEST_F(LongReadWaitTest, ATransactionBiggerThanItsCacheKeepsTheShopReadingAndCommitsAfterAReadItMet)
{
    auto openDesk = peer({ QStringLiteral("open"), yearPath });
    ASSERT_TRUE(openDesk->waitReady()) << openDesk->errors().toStdString();
    ASSERT_GE(ActiveDB->execute(QStringLiteral("CREATE TABLE Moves (Id INTEGER PRIMARY KEY, Note TEXT)")), 0);
    // A small cache, so a few thousand rows outgrow it as a year's work table would the real one.
    ASSERT_GE(ActiveDB->execute(QStringLiteral("PRAGMA cache_size = 16")), 0);
    constexpr int kRows = 4000;
    dao::Transaction tx(*ActiveDB);
    ASSERT_TRUE(tx.isActive());
    const auto insert = ActiveDB->prepareStatement(QStringLiteral("INSERT INTO Moves (Note) VALUES (?)"));
    ASSERT_TRUE(insert);
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(insert->execute({ QString(200, QChar(u'a' + i % 26)) }), 1);

    auto thirdDesk = peer({ QStringLiteral("readafter"), yearPath, QStringLiteral("0") });
    ASSERT_TRUE(thirdDesk->waitReady());
    const QRegularExpressionMatch read = QRegularExpression(QStringLiteral("read \\d+ in (\\d+) ms")).match(thirdDesk->finish());
    EXPECT_TRUE(read.hasMatch() && read.captured(1).toInt() < dao::kBusyTimeoutMs) << "a desk was kept from reading";

    // Another desk's year read, begun before the commit and ending by itself a while later.
    auto yearReader = peer({ QStringLiteral("yearread"), yearPath, QStringLiteral("1500") });
    ASSERT_TRUE(yearReader->waitReady()) << yearReader->errors().toStdString();
    QString boxText;
    ui::setModalHandler([&boxText](QDialog* dialog) {
        if (dialog->objectName() != QLatin1String("waitMessageBox")) return;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) boxText += label->text();
    });
    const bool committed = tx.commit();
    ui::setModalHandler({});
    EXPECT_TRUE(committed) << ActiveDB->lastError().description.toStdString();
    EXPECT_TRUE(boxText.contains(QStringLiteral("다른 자리에서 한 해 자료를 읽고 있습니다"))) << boxText.toStdString();
    EXPECT_FALSE(yearReader->finish().isEmpty());
    openDesk->release();
    openDesk->finish();
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT count(*) FROM Moves")), QStringList { QString::number(kRows) });
}

} // namespace

} // namespace long_read_wait_test
