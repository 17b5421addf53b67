// The batch deletion of ledger entries: which rows a choice of kinds, period and counterpart takes
// (and which it never takes), its messages, the window's keys and date boxes, and that it touches
// nothing but the ledger, so the balance check brings every balance back to the rule.
#include "ledger/frmTermDel.h"

#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "customers/BalanceCheck.h"
#include "customers/frmClientList.h"
#include "ledger/LedgerFixture.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskEdit.h"
#include "support/AppFolderTest.h"
#include "support/DealerFolder.h"
#include "support/TestHarness.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace frm_term_del_test {

namespace {

class frmTermDelTest : public LedgerFixture
{
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // Fixing today makes the date boxes open on 2026-03-15, which WindowKeysAndBoxes checks.
        // Base SetUp runs first so the ledger exists before the extra Trade row 12 goes in.
        shell::setToday(QDate(2026, 3, 15));
        // A reservation not yet given a day.
        exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, DealDate, Reserve) "
                              "VALUES (12, 1, 0, 4, '잔액없음', NULL, 1)") });
    }
    void TearDown() override
    {
        // Windows are destroyed before the base teardown, so the next Forms::get call builds a new
        // window instead of reusing one that still holds this test's ticks and text.
        ui::Forms::destroyAll();
        LedgerFixture::TearDown();
    }

    // The window is shown and made active so that the keys and text sent through drive reach its
    // boxes.
    frmTermDel* shown()
    {
        frmTermDel* w = ui::Forms::get<frmTermDel>();
        drive::showActive(w);
        return w;
    }
    // Presses the delete button, answers 예 to the question when one is expected, and gives back the
    // strip it showed ("" when none).
    static QString deleteNow(frmTermDel* w, const QString& question = {})
    {
        QStringList strips;
        // For as long as the script lives, every modal dialog that opens has its strip text
        // collected into strips.
        ModalScript script([&](QDialog* dialog) { drive::takeStrip(dialog, strips); });
        std::optional<ScriptedResponder> asked;
        // The confirmation is scripted only when a question is passed. Refusals and the "삭제할 전표가
        // 없습니다." strip run with no Yes answer ready.
        if (!question.isEmpty()) asked.emplace().expect(question, QStringLiteral("전표 일괄 삭제"), ui::Answer::Yes);
        // btnSearch is the button pressed to delete.
        w->btnSearch->click();
        // Several strips are joined with '|'. An empty list gives "".
        return strips.join(u'|');
    }
    // The question the deletion asks first.
    static QString question(const QString& counterpart, const QString& kinds, const QString& period, int lines)
    {
        // Lines are separated by CRLF, with a blank line before the count. For example, 모든 거래처,
        // "매출 / 수금,지불", "2026-03-01 ~ 2026-03-05" and 4 build the question used in
        // OnlyTheLedgerChanges. The count goes in a second arg call because it is an int.
        return QStringLiteral("거래처 : %1\r\n구분 : %2\r\n삭제기간 : %3\r\n\r\n%4건의 전표를 삭제하시겠습니까?")
            .arg(counterpart, kinds, period)
            .arg(lines);
    }
    // The Trade codes come in Code order joined by commas, such as "1,2,4", in the same form as
    // Case::survivors.
    QString tradeCodes() { return rows(QStringLiteral("SELECT Code FROM Trade ORDER BY Code")).join(u','); }
};

TEST_F(frmTermDelTest, KindsPeriodAndCounterpart)
{
    struct Case
    {
        const char* label;
        bool purchase, sale, payment;
        // With nullptr, chkDelAll is clicked instead of filling the two date boxes.
        const char* from; // nullptr: every date ("all" ticked)
        const char* to;
        const char* counterpart; // typed and looked up; nullptr: none
        // These are the Trade codes left afterwards, comma-joined in Code order.
        const char* survivors;
        // This is the expected strip. A strip ending in 삭제했습니다. also tells the loop to expect the
        // question, whose count is read from the strip.
        const char* strip;
    };
    // Each count is twelve minus the survivors. "payments, all" drops 3 and 6, so 2 rows go. The
    // dated sales case drops 2, 4, 9 and 10 but keeps the undated 12, so 4 rows go. "sales, all"
    // also drops 1, 11 and 12, so 7 rows go.
    const Case cases[] = {
        { "payments, all", false, false, true, nullptr, nullptr, nullptr, "1,2,4,5,7,8,9,10,11,12",
            "2건의 전표를 삭제했습니다." },
        { "purchases and payments, all", true, false, true, nullptr, nullptr, nullptr, "1,2,4,7,8,9,10,11,12",
            "3건의 전표를 삭제했습니다." },
        { "sales in a period keep the undated reservation", false, true, false, "2026-03-03", "2026-03-06", nullptr,
            "1,3,5,6,7,8,11,12", "4건의 전표를 삭제했습니다." },
        { "sales, all: reservations go too", false, true, false, nullptr, nullptr, nullptr, "3,5,6,7,8",
            "7건의 전표를 삭제했습니다." },
        { "every kind of one counterpart", true, true, true, nullptr, nullptr, "가나상회", "4,5,6,7,8,9,10,11,12",
            "3건의 전표를 삭제했습니다." },
        { "every kind of a supplier in March", true, true, true, "2026-03-01", "2026-03-31", "정유공급",
            "1,2,3,4,7,8,9,10,11,12", "2건의 전표를 삭제했습니다." },
        { "nothing in the period", true, false, false, "2026-04-01", "2026-04-30", nullptr,
            "1,2,3,4,5,6,7,8,9,10,11,12", "삭제할 전표가 없습니다." },
    };
    const QString tradeBefore = tradeCodes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own ledger file, LEDGER0 to LEDGER6, named by the case's index in the
        // array. The deletions of one case therefore never reach the next.
        freshLedger(QStringLiteral("LEDGER%1.MDB").arg(int(&c - cases)));
        // The undated reservation from SetUp is added again, so every case starts from the same
        // twelve rows.
        exec({ QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, DealDate, Reserve) "
                              "VALUES (12, 1, 0, 4, '잔액없음', NULL, 1)") });
        // Customer and Oil are snapshotted so the case can show that the deletion leaves both
        // tables as they were.
        const QStringList customers = rows(QStringLiteral("SELECT * FROM Customer ORDER BY Code"));
        const QStringList oils = rows(QStringLiteral("SELECT * FROM Oil ORDER BY Code"));
        // The window from the previous case is dropped, so its ticks, dates and counterpart do not
        // carry over.
        ui::Forms::destroyAll();
        frmTermDel* w = shown();
        w->Check1_0->setChecked(c.purchase);
        w->Check1_1->setChecked(c.sale);
        w->Check1_2->setChecked(c.payment);
        if (!c.from) {
            w->chkDelAll->click();
        } else {
            w->txtInput_1->setText(QString::fromLatin1(c.from));
            w->txtInput_2->setText(QString::fromLatin1(c.to));
        }
        if (c.counterpart) {
            // Return after typing makes the window look the name up. The box must then show the
            // name that was found.
            w->txtInput_0->setFocus();
            drive::typeText(QString::fromUtf8(c.counterpart));
            drive::press(Qt::Key_Return);
            EXPECT_EQ(w->txtInput_0->text(), QString::fromUtf8(c.counterpart));
        }
        // The kinds are listed in the fixed order purchase, sale, payment and joined with " / " to
        // match the question's 구분 line.
        QStringList kinds;
        if (c.purchase) kinds << QStringLiteral("매입");
        if (c.sale) kinds << QStringLiteral("매출");
        if (c.payment) kinds << QStringLiteral("수금,지불");
        const QString strip = QString::fromUtf8(c.strip);
        // Only a strip announcing a deletion comes after the question. The count is the text
        // before '건', so "7건의…" gives 7.
        const QString asked = strip.endsWith(QStringLiteral("삭제했습니다."))
            ? question(c.counterpart ? QString::fromUtf8(c.counterpart) : QStringLiteral("모든 거래처"),
                  kinds.join(QStringLiteral(" / ")),
                  c.from ? QString::fromLatin1(c.from) + QStringLiteral(" ~ ") + QString::fromLatin1(c.to)
                         : QStringLiteral("모든 기간"),
                  strip.section(u'건', 0, 0).toInt())
            : QString();
        EXPECT_EQ(deleteNow(w, asked), strip);
        EXPECT_EQ(tradeCodes(), QString::fromLatin1(c.survivors));
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Customer ORDER BY Code")), customers);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Oil ORDER BY Code")), oils);
        // The window stays as it was, ready for the next deletion.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Check1_2->isChecked(), c.payment);
    }
    // This confirms that the SetUp ledger, including the added row 12, held codes 1 to 12.
    EXPECT_EQ(tradeBefore, QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
}

TEST_F(frmTermDelTest, RefusedChoicesDeleteNothing)
{
    // Every block below must end with no Trade row gone. Each block's responder expects exactly
    // one refusal message.
    const QString before = tradeCodes();
    frmTermDel* w = shown();
    {
        SCOPED_TRACE("no kind");
        ScriptedResponder messages;
        // Nothing is ticked yet, so the first refusal is for the missing kind.
        messages.expect(QStringLiteral("매입이나 매출을 선택해 주세요."), QStringLiteral("Orvane"));
        EXPECT_EQ(deleteNow(w), QString());
    }
    // Sale is ticked from here on, so the later blocks get past the kind check and reach the date
    // checks.
    w->Check1_1->setChecked(true);
    {
        SCOPED_TRACE("start after end");
        w->txtInput_1->setText(QStringLiteral("2026-03-20"));
        w->txtInput_2->setText(QStringLiteral("2026-03-01"));
        ScriptedResponder messages;
        messages.expect(QStringLiteral("삭제기간의 시작일이 종료일보다 늦습니다."), QStringLiteral("Orvane"));
        EXPECT_EQ(deleteNow(w), QString());
    }
    // The three end dates are a month past 12, a half-typed mask and a day past February's end.
    // Each one is refused, and the focus goes to the end box.
    for (const char* typed : { "2026-13-45", "0101-  -  ", "2026-02-30" }) {
        SCOPED_TRACE(typed);
        // The start date is reset to a valid day each time, so only the end date is wrong.
        w->txtInput_1->setText(QStringLiteral("2026-03-01"));
        w->txtInput_2->setText(QString::fromLatin1(typed));
        ScriptedResponder messages;
        messages.expect(QStringLiteral("잘못된 날짜 형식입니다.\r\n정확한 날짜 형식을 입력하세요."), QStringLiteral("Orvane"));
        EXPECT_EQ(deleteNow(w), QString());
        EXPECT_EQ(drive::focused(), w->txtInput_2);
    }
    {
        // The name and code are set directly, as if a search had picked customer 99. The deletion
        // still shows the not-found message and removes nothing.
        SCOPED_TRACE("counterpart deleted since it was chosen");
        w->txtInput_1->setText(QStringLiteral("2026-03-01"));
        w->txtInput_2->setText(QStringLiteral("2026-03-31"));
        w->txtInput_0->setText(QStringLiteral("옛고객"));
        w->txtCusCode->setText(QStringLiteral("99"));
        ScriptedResponder messages;
        messages.expect(QStringLiteral("검색하고자 하는 거래처가 없습니다. 다시 검색하여 주십시요."), QStringLiteral("Orvane"));
        EXPECT_EQ(deleteNow(w), QString());
    }
    EXPECT_EQ(tradeCodes(), before);
}

TEST_F(frmTermDelTest, WindowKeysAndBoxes)
{
    frmTermDel* w = shown();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("전표 일괄 삭제 "));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("기간내 모든 전표를 삭제합니다.\r\n삭제된 전표는 복구되지 않습니다.\r\n\r\n"
                                                "※미수금,미불금은 변경되지 않습니다."));
    // The window opens with the focus on the start box and both dates set to the fixed today.
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_1"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(w->txtInput_2->text(), QStringLiteral("2026-03-15"));

    // An impossible or half-typed date stays as typed on leaving the box (the deletion refuses it);
    // an emptied one becomes today's.
    w->txtInput_1->setText(QStringLiteral("2026-13-01"));
    // Return moves from the start box to the end box. The impossible date stays as typed.
    drive::press(Qt::Key_Return);
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_2"));
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-13-01"));
    w->txtInput_2->setText(QStringLiteral("2026-0"));
    // Down moves on to the counterpart box. The half-typed end date comes back as "2026-0-".
    drive::press(Qt::Key_Down);
    EXPECT_EQ(w->txtInput_2->text(), QStringLiteral("2026-0-"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    w->txtInput_1->setText(QString());
    w->txtInput_2->setText(QString());
    w->txtInput_1->setFocus();
    // Two Returns leave both emptied boxes, and each one is filled with today's date.
    drive::press(Qt::Key_Return);
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtInput_1->text(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(w->txtInput_2->text(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));

    // A counterpart found by name; typing over the name drops the pick, as does emptying the box.
    drive::typeText(QStringLiteral("정유"));
    drive::press(Qt::Key_Return);
    EXPECT_EQ(w->txtInput_0->text(), QStringLiteral("정유공급"));
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("3"));
    EXPECT_EQ(drive::focusName(), QStringLiteral("btnSearch"));
    w->txtInput_0->setFocus();
    w->txtInput_0->selectAll();
    drive::typeText(QStringLiteral("다른이름"));
    // Typing over the found name clears the stored code. Up moves back to the end box.
    drive::press(Qt::Key_Up);
    EXPECT_EQ(w->txtCusCode->text(), QString());
    EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_2"));
    w->txtInput_0->setText(QStringLiteral("정유공급"));
    w->txtCusCode->setText(QStringLiteral("3"));
    w->txtInput_0->setFocus();
    w->txtInput_0->clear();
    // Emptying the box also clears the code.
    drive::press(Qt::Key_Down);
    EXPECT_EQ(w->txtCusCode->text(), QString());

    // Nobody found: the box keeps the focus.
    {
        w->txtInput_0->setFocus();
        drive::typeText(QStringLiteral("없는상호"));
        ScriptedResponder messages;
        messages.expect(QStringLiteral("검색하고자 하는 거래처가 없습니다. 다시 검색하여 주십시요."), QStringLiteral("Orvane"));
        // When no customer matches, the message is shown and the focus stays in the counterpart
        // box.
        drive::press(Qt::Key_Return);
        EXPECT_EQ(drive::focusName(), QStringLiteral("txtInput_0"));
    }

    // "All" sets the period aside.
    w->chkDelAll->click();
    EXPECT_FALSE(w->txtInput_1->isEnabled());
    EXPECT_FALSE(w->txtInput_2->isEnabled());
    w->chkDelAll->click();
    EXPECT_TRUE(w->txtInput_1->isEnabled());
}

// A batch deletion changes the ledger only; the balance check then puts every counterpart back on
// the balance rule.
TEST_F(frmTermDelTest, OnlyTheLedgerChangesAndTheBalanceCheckRestoresTheRule)
{
    const QStringList customers = rows(QStringLiteral("SELECT * FROM Customer ORDER BY Code"));
    const QStringList oils = rows(QStringLiteral("SELECT * FROM Oil ORDER BY Code"));
    frmTermDel* w = shown();
    w->Check1_1->setChecked(true);
    w->Check1_2->setChecked(true);
    w->txtInput_1->setText(QStringLiteral("2026-03-01"));
    w->txtInput_2->setText(QStringLiteral("2026-03-05"));
    // Sales and payments from March 1 to 5 make 4 rows across all counterparts.
    EXPECT_EQ(deleteNow(w, question(QStringLiteral("모든 거래처"), QStringLiteral("매출 / 수금,지불"),
                  QStringLiteral("2026-03-01 ~ 2026-03-05"), 4)),
        QStringLiteral("4건의 전표를 삭제했습니다."));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Customer ORDER BY Code")), customers);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Oil ORDER BY Code")), oils);

    // The check succeeds and makes at least one correction. That means the deletion left some
    // customer off the rule without touching Customer itself.
    const BalanceCheckResult check = CheckBalances(ActiveDB);
    ASSERT_TRUE(check.ok);
    EXPECT_FALSE(check.corrections.isEmpty());
    // This lists each customer whose TotNoPay differs from BaseNoPay, plus SaleAll − Collect over
    // rows with Section below 2, minus Collect + DC over Section 5 rows. Missing sums count as 0,
    // and an empty list means every customer fits the rule.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT c.Code FROM Customer AS c WHERE ifnull(c.TotNoPay, 0) <> ifnull(c.BaseNoPay, 0) + ifnull(("
                  "SELECT Sum(SaleAll - Collect) FROM Trade WHERE CuCode = c.Code AND Section < 2), 0) - ifnull(("
                  "SELECT Sum(Collect + DC) FROM Trade WHERE CuCode = c.Code AND Section = 5), 0)")),
        QStringList {});
}

TEST(TermDelQueryTest, KindsOutsideTheThreeAreNeverDeleted)
{
    // Of the three kinds given, only the sale kind reaches the SQL, written as 1. With
    // std::nullopt as the second argument, no date condition appears. Counterpart 7 is bound as a
    // qint64 parameter rather than written into the text.
    const TermDelQuery q = BuildTermDelQuery({ SectionInitStock, SectionSale, SectionInitKum }, std::nullopt, 7);
    EXPECT_EQ(q.sql, QStringLiteral("DELETE FROM Trade WHERE Section IN (1) AND CuCode = ?"));
    EXPECT_EQ(q.params, (QVariantList { qint64(7) }));
}

// The dealer's folder as the program made it, started on 2027-01-06: its year file holds a sale to
// 한빛상회 (customer 1); 동해정유 (customer 2) has no sale.
class frmTermDelOnTheDealersFolder : public dealer_folder::Test
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops the test when the folder setup or the startup on the day
        // after kNextYearStart fails.
        ASSERT_NO_FATAL_FAILURE(dealer_folder::Test::SetUp());
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, dealer_folder::kNextYearStart.addDays(1)));
    }
    static QString sales()
    {
        // Each row is a customer code and its sale count, so "1|1" means customer 1 has one sale.
        // Rows are joined with ','.
        return rowsOf(ActiveDB, QStringLiteral("SELECT CuCode, count(*) FROM Trade WHERE Section = 1 GROUP BY CuCode"))
            .join(u',');
    }
    // The box typed over as the operator does: its text selected, the new one typed.
    static void typeOver(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        drive::typeText(text);
    }
};

// A counterpart picked by search and then typed over is no pick: 삭제 searches what the box shows and
// deletes nothing; the deletion asks once, naming the counterpart, the kinds, the period and the
// number of lines, and 아니오 deletes nothing.
TEST_F(frmTermDelOnTheDealersFolder, ActsOnWhatItsBoxesShowAndAsksFirst)
{
    // Before anything runs, there is exactly one sale, and it belongs to customer 1.
    const QString before = sales();
    ASSERT_EQ(before, QStringLiteral("1|1"));
    frmTermDel* w = ui::Forms::get<frmTermDel>();
    drive::showActive(w);
    // The whole period and the sale kind are set once. The blocks below change only the
    // counterpart box.
    w->chkDelAll->click();
    w->Check1_1->setChecked(true);
    typeOver(w->txtInput_0, QStringLiteral("한빛"));
    drive::press(Qt::Key_Return);
    ASSERT_EQ(w->txtInput_0->text(), QStringLiteral("한빛상회"));
    ASSERT_EQ(w->txtCusCode->text(), QStringLiteral("1"));

    // processEvents lets any dialogs still queued run before the check that the responder has no
    // expectation left unmet.
    const auto pressDelete = [w](ScriptedResponder& boxes) {
        QStringList strips;
        ModalScript script([&](QDialog* dialog) { drive::takeStrip(dialog, strips); });
        w->btnSearch->click();
        QApplication::processEvents();
        EXPECT_FALSE(boxes.pending());
        return strips.join(u'|');
    };
    {
        SCOPED_TRACE("typed over with a name nobody has");
        // After the typed-over name fails to match, the button only searches and shows the
        // not-found message. The stale code 1 is cleared rather than used.
        typeOver(w->txtInput_0, QStringLiteral("빛회"));
        ScriptedResponder boxes;
        boxes.expect(QStringLiteral("검색하고자 하는 거래처가 없습니다. 다시 검색하여 주십시요."), QStringLiteral("Orvane"));
        EXPECT_EQ(pressDelete(boxes), QString());
        EXPECT_EQ(sales(), before);
        EXPECT_EQ(w->txtCusCode->text(), QString());
    }
    {
        SCOPED_TRACE("typed over with another counterpart's name");
        typeOver(w->txtInput_0, QStringLiteral("동해"));
        ScriptedResponder boxes;
        // A name that does match is only looked up on this press. No dialog opens, and the box and
        // code take customer 2.
        EXPECT_EQ(pressDelete(boxes), QString()) << "the search is all the button does";
        EXPECT_EQ(w->txtInput_0->text(), QStringLiteral("동해정유"));
        EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("2"));
        // The second press deletes for customer 2. Having no sale, it gets the nothing-to-delete
        // strip with no question first.
        EXPECT_EQ(pressDelete(boxes), QStringLiteral("삭제할 전표가 없습니다."));
        EXPECT_EQ(sales(), before);
    }
    {
        SCOPED_TRACE("picked again, asked, 아니오 then 예");
        typeOver(w->txtInput_0, QStringLiteral("한빛"));
        drive::press(Qt::Key_Return);
        const QString question
            = QStringLiteral("거래처 : 한빛상회\r\n구분 : 매출\r\n삭제기간 : 모든 기간\r\n\r\n1건의 전표를 삭제하시겠습니까?");
        ScriptedResponder no;
        no.expect(question, QStringLiteral("전표 일괄 삭제"), ui::Answer::No);
        // Answering 아니오 to the question leaves the sale in place and shows no strip.
        EXPECT_EQ(pressDelete(no), QString());
        EXPECT_EQ(sales(), before);
        ScriptedResponder yes;
        yes.expect(question, QStringLiteral("전표 일괄 삭제"), ui::Answer::Yes);
        // Answering 예 deletes customer 1's only sale, and the grouped query then returns no rows.
        EXPECT_EQ(pressDelete(yes), QStringLiteral("1건의 전표를 삭제했습니다."));
        EXPECT_EQ(sales(), QString());
    }
}

} // namespace

} // namespace frm_term_del_test
