// The address clean-up: which counterparts get a new Addr2 and ledger copies (prefix, no prefix, no
// postal row, a code that several postal rows share), the window opened from the main window's menu,
// and a failure that leaves every address as it was.
#include "customers/FrmReAddr.h"

#include "app/frmMain.h"
#include "customers/CustomerFixture.h"
#include "platform/ui/Forms.h"
#include "support/DbPeer.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace frm_re_addr_test {

namespace {

class FrmReAddrTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        exec({ QStringLiteral(
            "INSERT INTO PostCode VALUES ('135080', '서울 강남구', '역삼동', '02'), "
            "('135080', '서울 강남구', '역삼2동', '02'), ('480010', '경기 의정부시', '의정부동', '031')") });
    }

    // Every counterpart has a goods line, a payment and an opening-balance row holding stale copies.
    void addCounterpart(int code, const QString& post, const QString& addr1)
    {
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Post, Addr1, Addr2) "
                              "VALUES (%1, 0, 'N%1', '%2', '%3', 'old')")
                   .arg(code)
                   .arg(post, addr1),
            QStringLiteral("INSERT INTO Trade (Section, CuCode, Post, CuAddr1, CuAddr2) VALUES "
                           "(1, %1, 'p', 'a1', 'a2'), (5, %1, 'p', 'a1', 'a2'), (4, %1, 'p', 'a1', 'a2')")
                .arg(code) });
    }

    QStringList customer(int code)
    {
        return rows(QStringLiteral("SELECT Addr2 FROM Customer WHERE Code = %1").arg(code));
    }
    QStringList ledger(int code)
    {
        return rows(
            QStringLiteral("SELECT DISTINCT Post, CuAddr1, CuAddr2 FROM Trade WHERE CuCode = %1").arg(code));
    }
};

TEST_F(FrmReAddrTest, RewritesOnlyCounterpartsWhoseAddressCarriesTheirPostalPrefix)
{
    const struct
    {
        const char* post;
        const char* addr1;
        const char* addr2; // nullptr: left unchanged, ledger included
    } cases[] = {
        { "135080", "서울 강남구 역삼동 123-4", "123-4" },
        { "135080", "서울 강남구 역삼동", "" },
        { "135080", "서울 강남구 역삼동  산 7  ", "산 7" },
        // The first postal row of a shared code gives the prefix, so the second row's village is no prefix.
        { "135080", "서울 강남구 역삼2동 9", nullptr },
        { "480010", "서울 강남구 역삼동 5", nullptr },
        { "", "서울 강남구 역삼동 5", nullptr },
        { "999999", "서울 강남구 역삼동 5", nullptr },
    };
    int code = 0;
    for (const auto& c : cases)
        addCounterpart(++code, QString::fromUtf8(c.post), QString::fromUtf8(c.addr1));

    QList<int> seen;
    const AddressCleanup result = CleanUpAddresses(ActiveDB, [&](int position, int total) {
        EXPECT_EQ(total, int(std::size(cases)));
        seen << position;
    });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.cleaned, 3);
    EXPECT_EQ(seen, QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7 }))
        << "every counterpart moves the bar, skipped or not";

    code = 0;
    for (const auto& c : cases) {
        ++code;
        SCOPED_TRACE(c.addr1);
        if (c.addr2) {
            EXPECT_EQ(customer(code), QStringList { QString::fromUtf8(c.addr2) });
            EXPECT_EQ(ledger(code),
                QStringList { QStringLiteral("%1|%2|%3")
                                  .arg(QString::fromUtf8(c.post), QString::fromUtf8(c.addr1),
                                      QString::fromUtf8(c.addr2)) })
                << "goods lines, payments and opening balances alike";
        } else {
            EXPECT_EQ(customer(code), QStringList { QStringLiteral("old") });
            EXPECT_EQ(ledger(code), QStringList { QStringLiteral("p|a1|a2") });
        }
    }
}

TEST_F(FrmReAddrTest, TheMenuOpensTheWindowThatRunsTheCleanUpAndCanRunItAgain)
{
    addCounterpart(1, QStringLiteral("135080"), QStringLiteral("서울 강남구 역삼동 1"));
    addCounterpart(2, QStringLiteral(""), QStringLiteral("어딘가"));
    frmMain* main = ui::Forms::get<frmMain>();
    QAction* menu = main->findChild<QAction*>(QStringLiteral("mnuAddr"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isEnabled());
    int shown = 0;
    ModalScript script([&](QDialog* dialog) {
        ++shown;
        auto* w = qobject_cast<FrmReAddr*>(dialog);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("주소 정리"));
        EXPECT_EQ(w->btnStart->text(), QStringLiteral("시작(&S)"));
        EXPECT_EQ(w->pnlProgress->value(), 0);
        w->btnStart->click();
        EXPECT_EQ(w->lblStatus->text(), QStringLiteral("주소 정리 완료"));
        EXPECT_EQ(w->pnlProgress->value(), 100);
        w->btnStart->click(); // it may run again
        EXPECT_EQ(w->lblStatus->text(), QStringLiteral("주소 정리 완료"));
        w->btnExit->click();
    });
    menu->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(ui::Forms::isLoaded<FrmReAddr>());
    EXPECT_EQ(customer(1), QStringList { QStringLiteral("1") });
    EXPECT_EQ(ledger(1), QStringList { QStringLiteral("135080|서울 강남구 역삼동 1|1") });
}

TEST_F(FrmReAddrTest, AnEmptyRegisterLeavesTheStatusLineAsItWas)
{
    FrmReAddr* w = ui::Forms::get<FrmReAddr>();
    w->lblStatus->setText(QStringLiteral("그대로"));
    w->pnlProgress->setValue(40);
    w->btnStart_Click();
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("그대로"));
    EXPECT_EQ(w->pnlProgress->value(), 0);
}

TEST_F(FrmReAddrTest, AFailureRollsBackEveryAddressAndIsShown)
{
    addCounterpart(1, QStringLiteral("135080"), QStringLiteral("서울 강남구 역삼동 1"));
    addCounterpart(2, QStringLiteral("135080"), QStringLiteral("서울 강남구 역삼동 2"));
    // The second counterpart's ledger update fails in the engine after the first was rewritten.
    exec({ QStringLiteral("CREATE TRIGGER Fail AFTER UPDATE OF CuAddr2 ON Trade WHEN NEW.CuCode = 2 "
                          "BEGIN SELECT abs(-9223372036854775807 - 1); END") });
    FrmReAddr* w = ui::Forms::get<FrmReAddr>();
    {
        ScriptedResponder responder;
        responder.expectContains(QStringLiteral("UPDATE Trade"));
        w->btnStart_Click();
    }
    EXPECT_EQ(customer(1), QStringList { QStringLiteral("old") });
    EXPECT_EQ(ledger(1), QStringList { QStringLiteral("p|a1|a2") });
    EXPECT_EQ(w->pnlProgress->value(), 0);
    EXPECT_TRUE(w->btnStart->isEnabled());
}

// Another copy holds the write lock past the layer's wait (reading still works, so the clean-up
// gets as far as taking the lock): the refusal is the busy sentence alone, without the statement
// that could not begin; nothing is rewritten, and the next run does it.
TEST_F(FrmReAddrTest, AFileBusyAtAnotherCopyIsToldInItsOwnSentence)
{
    addCounterpart(1, QStringLiteral("135080"), QStringLiteral("서울 강남구 역삼동 1"));
    FrmReAddr* w = ui::Forms::get<FrmReAddr>();
    {
        DbPeer other({ QStringLiteral("reserve"), yearPath }, app.settingsFolder());
        ASSERT_TRUE(other.waitReady()) << other.errors().toStdString();
        ScriptedResponder responder;
        responder.expect(QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오."), AppTitle);
        w->btnStart_Click();
        EXPECT_FALSE(responder.pending());
        other.release();
        EXPECT_FALSE(other.finish().isEmpty());
    }
    EXPECT_EQ(customer(1), QStringList { QStringLiteral("old") });
    w->btnStart_Click();
    EXPECT_EQ(customer(1), QStringList { QStringLiteral("1") });
}

} // namespace

} // namespace frm_re_addr_test
