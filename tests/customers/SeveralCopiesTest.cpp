// Several copies of the program on one data file, each a process of its own (tests/helpers/dbpeer):
// a read held across a save, a long write in one copy while another reads and saves, a file opened
// exclusively, three copies saving at once, and whether another copy has the file open. What a copy
// reports saved is in the file; what it could not save is said, and the window stays.
#include "customers/CustomerStore.h"

#include "customers/CustomerFixture.h"
#include "support/DbPeer.h"

#include <QElapsedTimer>

#include <memory>

namespace several_copies_test {

namespace {

const QString kBusy = QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오.");
const QString kExclusive = QStringLiteral(
    "현재 데이터파일이 단독 사용자 모드로 열려 있습니다. 데이터파일을 닫아 주십시요.\n\r프로그램이 종료됩니다.");

class SeveralCopiesTest : public CustomerFixture
{
protected:
    std::unique_ptr<DbPeer> peer(const QStringList& args)
    {
        return std::make_unique<DbPeer>(args, app.settingsFolder());
    }

    static CustomerInput customer(const QString& name)
    {
        CustomerInput in;
        in.cName = name;
        in.baseNoPay = QStringLiteral("1000");
        return in;
    }

    // What a connection opened after every other one closed finds in the file.
    QStringList namesInFile(const QString& like)
    {
        return rowsOf(yearPath,
            QStringLiteral("SELECT C_Name FROM Customer WHERE C_Name LIKE '%1' ORDER BY C_Name").arg(like));
    }
};

TEST_F(SeveralCopiesTest, ASaveRefusedWhileAnotherCopyReadsIsSaidAndTheNextSaveIsKept)
{
    CustomerStore store(ActiveDB);
    {
        auto reader = peer({ QStringLiteral("read"), yearPath });
        ASSERT_TRUE(reader->waitReady()) << reader->errors().toStdString();

        const StoreResult refused = store.Save(customer(QStringLiteral("읽는중저장")));
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.error.contains(kBusy)) << refused.error.toStdString();
        EXPECT_TRUE(refused.error.contains(QStringLiteral("아무것도 저장되지 않았습니다"))) << refused.error.toStdString();
        EXPECT_FALSE(ActiveDB->inTransaction()) << "nothing may stay open to swallow the next save";

        reader->release();
        EXPECT_FALSE(reader->finish().isEmpty());
    }
    const StoreResult saved = store.Save(customer(QStringLiteral("다음저장")));
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();

    ActiveDB->close();
    ActiveDB.reset();
    EXPECT_EQ(namesInFile(QStringLiteral("*저장")), QStringList { QStringLiteral("다음저장") });
    EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = %1").arg(saved.code)),
        QStringList { QStringLiteral("1") })
        << "the opening-balance row went with its customer";
}

// Another copy writing for longer than the wait (an address clean-up on a big file) is no reason to
// end this one: the operator is told to try again and the window keeps what is typed. Only a file
// opened exclusively ends the program.
TEST_F(SeveralCopiesTest, AFileHeldByAnotherCopyIsWaitedForThenSaidAndOnlyAnExclusiveOpenEndsTheProgram)
{
    const struct
    {
        const char* what;
        QStringList args;
        QString message;
        bool ends;
    } cases[] = {
        { "a long write", { QStringLiteral("write"), yearPath, QStringLiteral("-1") }, kBusy, false },
        { "an exclusive open", { QStringLiteral("exclusive"), yearPath }, kExclusive, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = peer(c.args);
        ASSERT_TRUE(holder->waitReady()) << holder->errors().toStdString();
        {
            TerminateCatcher ending;
            ScriptedResponder answers;
            answers.expect(c.message, QStringLiteral("Orvane"));
            if (!c.ends) {
                EXPECT_EQ(OpenDB(QStringLiteral("SELECT * FROM Customer"), true), nullptr);
                EXPECT_TRUE(ending.codes().isEmpty());
            } else {
                EXPECT_THROW(OpenDB(QStringLiteral("SELECT * FROM Customer"), true), ui::ProgramTerminated);
                EXPECT_EQ(ending.codes(), QList<int> { 0 });
            }
        }
        if (!c.ends) {
            CustomerStore store(ActiveDB);
            const StoreResult refused = store.Save(customer(QStringLiteral("쓰는중저장")));
            EXPECT_FALSE(refused.ok);
            EXPECT_TRUE(refused.error.contains(kBusy)) << refused.error.toStdString();
        }
        holder->release();
        EXPECT_FALSE(holder->finish().isEmpty());

        RsPtr rs = OpenDB(QStringLiteral("SELECT * FROM Customer"), true);
        EXPECT_NE(rs, nullptr) << "the same window reads again once the other copy let go";
    }
    EXPECT_TRUE(namesInFile(QStringLiteral("쓰는중저장")).isEmpty());
}

// A write lock held a moment by another copy costs this one a moment, not a refused save.
TEST_F(SeveralCopiesTest, ASaveWaitsForAWriteHeldAMoment)
{
    auto writer = peer({ QStringLiteral("write"), yearPath, QStringLiteral("300") });
    ASSERT_TRUE(writer->waitReady()) << writer->errors().toStdString();
    CustomerStore store(ActiveDB);
    const StoreResult saved = store.Save(customer(QStringLiteral("기다린저장")));
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_FALSE(writer->finish().isEmpty());
    ActiveDB.reset();
    EXPECT_EQ(namesInFile(QStringLiteral("기다린저장")), QStringList { QStringLiteral("기다린저장") });
}

// Another copy reading a whole year in one view for longer than the usual wait (a slow machine): the
// save waits for that read to end and goes through; it is not refused while the read lasts.
TEST_F(SeveralCopiesTest, ASaveWaitsForAnotherCopysYearReadLongerThanTheUsualWait)
{
    constexpr int kReadMs = dao::kBusyTimeoutMs + 1500;
    auto reader = peer({ QStringLiteral("longread"), yearPath, QString::number(kReadMs) });
    ASSERT_TRUE(reader->waitReady()) << reader->errors().toStdString();
    QElapsedTimer waited;
    waited.start();
    const StoreResult saved = CustomerStore(ActiveDB).Save(customer(QStringLiteral("긴읽기뒤저장")));
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_GT(waited.elapsed(), dao::kBusyTimeoutMs) << "the read was under way all along";
    EXPECT_FALSE(reader->finish().isEmpty());
    ActiveDB.reset();
    EXPECT_EQ(namesInFile(QStringLiteral("긴읽기뒤저장")), QStringList { QStringLiteral("긴읽기뒤저장") });
}

TEST_F(SeveralCopiesTest, ThreeCopiesSavingAtOnceLoseAndRefuseNothing)
{
    ActiveDB.reset();
    constexpr int kEach = 200;
    const QStringList tags { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    std::vector<std::unique_ptr<DbPeer>> copies;
    for (const QString& tag : tags)
        copies.push_back(peer({ QStringLiteral("save"), yearPath, QString::number(kEach), tag + QLatin1Char('-') }));
    for (auto& copy : copies) ASSERT_TRUE(copy->waitReady()) << copy->errors().toStdString();
    for (int i = 0; i < int(copies.size()); ++i) {
        SCOPED_TRACE(tags[i].toStdString());
        const QString out = copies[size_t(i)]->finish();
        EXPECT_TRUE(out.contains(QStringLiteral("refused 0\n")))
            << out.toStdString() << copies[size_t(i)]->errors().toStdString();
    }
    for (const QString& tag : tags)
        EXPECT_EQ(rowsOf(yearPath, QStringLiteral("SELECT count(*) FROM Customer WHERE C_Name LIKE '%1-*'").arg(tag)),
            QStringList { QString::number(kEach) })
            << tag.toStdString();
    EXPECT_EQ(rowsOf(yearPath,
                  QStringLiteral("SELECT count(DISTINCT Code), count(*) FROM Customer WHERE C_Name LIKE '?-*'")),
        QStringList { QStringLiteral("600|600") })
        << "every copy's customer has a code of its own";
    EXPECT_EQ(rowsOf(yearPath,
                  QStringLiteral("SELECT count(*) FROM Trade t JOIN Customer c ON c.Code = t.CuCode "
                                 "WHERE t.Section = 4 AND c.C_Name LIKE '?-*'")),
        QStringList { QStringLiteral("600") });
}

// A second connection of this copy to the same file, opened and closed while the first holds the
// write lock, must not take that lock with it: another copy has to keep waiting.
TEST_F(SeveralCopiesTest, ClosingASecondConnectionKeepsTheFirstOnesWriteLock)
{
    const DbPtr first = dao::Database::open(yearPath);
    ASSERT_TRUE(first);
    dao::Transaction tx(*first);
    ASSERT_EQ(first->execute(QStringLiteral("UPDATE Customer SET BNote = 'held' WHERE Code = -1")), 0);
    {
        const DbPtr second = dao::Database::open(yearPath);
        ASSERT_TRUE(second);
        second->close();
    }
    auto other = peer({ QStringLiteral("write"), yearPath, QStringLiteral("0") });
    EXPECT_FALSE(other->endedHoldingIt()) << "another copy wrote while this one held the write lock";
    EXPECT_TRUE(tx.commit());
}

// Whether another copy has the file open, idle or not, as a copy about to replace it asks: this copy's
// own connections, however many, never count; another copy's does for as long as it keeps the file.
TEST_F(SeveralCopiesTest, AFileOpenInAnotherCopyIsSeenAndThisCopysOwnConnectionsAreNot)
{
    const DbPtr second = dao::Database::open(yearPath, false, nullptr, true);
    ASSERT_TRUE(second);
    EXPECT_FALSE(ActiveDB->openedElsewhere());
    {
        auto other = peer({ QStringLiteral("open"), yearPath });
        ASSERT_TRUE(other->waitReady()) << other->errors().toStdString();
        EXPECT_TRUE(ActiveDB->openedElsewhere());
        EXPECT_TRUE(second->openedElsewhere());
        other->release();
        EXPECT_FALSE(other->finish().isEmpty());
    }
    EXPECT_FALSE(ActiveDB->openedElsewhere());
    second->close();
    ActiveDB->close();
    ActiveDB.reset();
    const DbPtr exclusive = dao::Database::open(yearPath, true);
    ASSERT_TRUE(exclusive);
    EXPECT_FALSE(exclusive->openedElsewhere());
}

} // namespace

} // namespace several_copies_test
