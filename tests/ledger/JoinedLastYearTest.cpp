// A customer registered late in the old year and again in the new one under another code, joined by
// the operator's 예 in the re-carry: the sales entry's previous-year panel and the balance check read
// the old year's record it was joined to, and nothing else is joined (아니오 leaves two records).
#include "ledger/FrmTransfer.h"
#include "ledger/YearEnd.h"

#include "core/CoreFixture.h"
#include "core/YearFiles.h"
#include "core/YearPair.h"
#include "customers/BalanceCheck.h"
#include "customers/CustomerStore.h"
#include "ledger/frmTrade.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/DealerFolder.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QLabel>

namespace joined_last_year_test {

namespace {

const QString kDone = QStringLiteral("이월이 완료 되었습니다. 2027년도 거래처의 최종잔액도 새 기초잔액에 맞추었습니다.");
const QString kRecarryQuestion = QStringLiteral("전년도(2026) 최종 잔액을 올해 기초로 다시 이월하시겠습니까?");

qint32 registerCustomer(const QString& name, const QString& owing)
{
    ScriptedResponder noBox;
    CustomerInput customer;
    customer.cName = name;
    customer.baseNoPay = owing;
    const StoreResult r = CustomerStore(ActiveDB).Save(customer);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.code;
}

class JoinedLastYearTest : public dealer_folder::Test
{
protected:
    void startProgram(const QDate& day)
    {
        dealer_folder::CloseProgram();
        AppPath = m_app.path();
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, day));
    }

    // 가나상사 registered in December after the carry-over owing 1,000 and sold 10 L at 1,200, and
    // registered again in January under another code owing 500; then the re-carry by the menu, its
    // question on 가나상사 answered as given.
    void registeredTwiceAndRecarried(bool same)
    {
        startProgram(QDate(2026, 12, 28));
        m_late = registerCustomer(QStringLiteral("가나상사"), QStringLiteral("1000"));
        ASSERT_EQ(dealer_folder::EnterSaleLine(dealer_folder::TodaysDay(),
                      { .cuCode = QString::number(m_late), .customer = QStringLiteral("가나상사"),
                          .litres = QStringLiteral("10") })
                      .toStdString(),
            "");
        startProgram(QDate(2027, 1, 6));
        m_again = registerCustomer(QStringLiteral("가나상사"), QStringLiteral("500"));
        ASSERT_GT(m_again, m_late);
        ScriptedResponder messages;
        messages.expect(kRecarryQuestion, QStringLiteral("Orvane"), ui::Answer::Yes);
        messages.expect(LateSameNameQuestion(CodeKind::Customer, m_late, QStringLiteral("가나상사"), m_again, 2026, 2027),
            same ? ui::Answer::Yes : ui::Answer::No);
        messages.expect(same ? kDone
                             : kDone + QStringLiteral("\r\n\r\n2026년도 이월작업 뒤에 등록한 자료를 2027년도에 새로 옮겼습니다 : 거래처 1곳"),
            ui::Answer::Ok);
        BalanceRecarryCommand(nullptr);
        EXPECT_FALSE(messages.pending());
    }

    // The previous-year panel of the sales entry in 2027 for the customer: its rows and its note.
    static std::pair<int, QString> panelFor(qint32 code)
    {
        frmTrade* w = ui::Forms::get<frmTrade>();
        w->InitForm(SectionSale);
        drive::showActive(w);
        if (!w->chkLastYear->isChecked()) w->chkLastYear->click();
        w->LoadTradeList(QString::number(code), true);
        const std::pair<int, QString> shown { w->grdLastYear->maxRows(), w->lblLastYearNote->text() };
        ui::Forms::destroyAll();
        return shown;
    }

    // The lines 2026 holds of the customer as the panel lists them.
    int linesOf2026(qint32 code) const
    {
        QString refusal;
        const DbPtr db = OpenNeighbourYear(oldYear(), &refusal);
        EXPECT_TRUE(db) << refusal.toStdString();
        if (!db) return -1;
        const TradeListQuery q = BuildTradeListQuery(SectionSale, 0, QString::number(code), true, QString(), QString());
        const RsPtr rs = db->openSnapshot(q.sql, q.params);
        return rs ? rs->recordCount() : -1;
    }

    qint32 m_late = 0;
    qint32 m_again = 0;
};

// 예: the panel under 2027's code lists 2026's lines of the record it was joined to; 아니오: the old
// record came over under its own code, whose panel lists them, and 2027's own lists nothing.
TEST_F(JoinedLastYearTest, ThePreviousYearPanelFollowsAKeptJoinOnly)
{
    for (const bool same : { true, false }) {
        SCOPED_TRACE(same ? "예" : "아니오");
        dealer_folder::CloseProgram();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        ASSERT_NO_FATAL_FAILURE(registeredTwiceAndRecarried(same));
        const int lines = linesOf2026(m_late);
        ASSERT_GT(lines, 0);
        ASSERT_EQ(rowsOf(oldYear(), QStringLiteral("SELECT count(*) FROM Customer WHERE Code = %1").arg(m_again)),
            QStringList { "0" });
        EXPECT_EQ(panelFor(m_again), std::make_pair(same ? lines : 0, QString()));
        if (!same) {
            EXPECT_EQ(panelFor(m_late), std::make_pair(lines, QString()));
        }
    }
}

// 2026 holds another customer under 2027's code of 가나상사, owing what that one opens 2027 with
// (written by a copy of an earlier version, which numbers each file alone), and 2027's 가나상사 has a
// wrong balance. Joined (예), 2026's record of it is the one it was joined to: the check corrects it
// from its own lines and names no one. Not joined (아니오), the other customer is named as before and
// the balance left for the operator.
TEST_F(JoinedLastYearTest, TheBalanceCheckTakesTheJoinedRecordForLastYearOnly)
{
    for (const bool same : { true, false }) {
        SCOPED_TRACE(same ? "예" : "아니오");
        dealer_folder::CloseProgram();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        ASSERT_NO_FATAL_FAILURE(registeredTwiceAndRecarried(same));
        const QStringList opening
            = rowsOf(newYear(), QStringLiteral("SELECT BaseNoPay, TotNoPay FROM Customer WHERE Code = %1").arg(m_again));
        ASSERT_EQ(opening.size(), 1);
        const QString base = opening.front().section(QLatin1Char('|'), 0, 0);
        ASSERT_EQ(opening.front(), base + QLatin1Char('|') + base);

        dealer_folder::CloseProgram();
        execOn(oldYear(),
            { QStringLiteral("INSERT INTO Customer (Code, C_Name, BaseNoPay, TotNoPay) VALUES (%1, '별빛펜션', %2, %2)")
                    .arg(m_again)
                    .arg(base) });
        execOn(newYear(), { QStringLiteral("UPDATE Customer SET TotNoPay = 7 WHERE Code = %1").arg(m_again) });
        startProgram(QDate(2027, 1, 7));
        const BalanceCheckResult check = CheckBalances(ActiveDB);
        ASSERT_TRUE(check.ok);
        ASSERT_EQ(check.corrections.size(), 1);
        EXPECT_EQ(check.corrections.front().code, m_again);
        EXPECT_EQ(check.corrections.front().clash, same ? QString() : QStringLiteral("별빛펜션"));
        EXPECT_EQ(rowsOf(newYear(), QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = %1").arg(m_again)),
            QStringList { same ? base : QStringLiteral("7") });
    }
}

} // namespace

} // namespace joined_last_year_test
