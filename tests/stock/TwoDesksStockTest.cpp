// Two desks on one year file: desk A works in the staff, oil and dispenser windows on the shared
// connection, desk B changes, sells, deletes and re-registers on a connection of its own between
// A's reading and A's save. A's write lands only on what A's window showed; the stock the ledger
// moves is never written back from a form that did not change it.
#include "stock/ChargeStore.h"
#include "stock/FrmCharge.h"
#include "stock/frmOil.h"
#include "stock/frmOiler.h"

#include "core/frmMsgBox.h"
#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace two_desks_stock_test {

namespace {

using drive::focused;
using drive::typeText;

// Runs two connections on one year file. The fixture's shared connection stands for desk A, which
// drives the staff, oil and dispenser windows through key and button events. deskB, opened in
// SetUp, is a second connection on which onDeskB runs raw SQL. Each test selects a row in A's
// window, lets desk B change or replace that row, then saves from A and checks both the stored row
// and what A's window shows afterwards. Each ScriptedResponder lists, in order, the message boxes
// A must see with their answers. The strips script rejects each dialog it is handed and records
// the text of its first label.
void press(Qt::Key key)
{
    QTest::keyClick(focused(), key);
}

class TwoDesksStockTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        // Opened on the same file path, so its writes reach the rows A reads, through a connection
        // that A's windows do not use.
        deskB = dao::Database::open(yearPath);
        ASSERT_TRUE(deskB);
        // Each dialog this script receives is rejected after its first QLabel's text is kept in
        // stripTexts. The dispenser test searches that list for the saved notice.
        strips = std::make_unique<ModalScript>([this](QDialog* d) {
            if (auto* label = d->findChild<QLabel*>()) stripTexts << label->text();
            d->reject();
        });
    }
    void TearDown() override
    {
        // Released before the fixture's own teardown, the reverse of the order used in SetUp.
        strips.reset();
        CustomerFixture::TearDown();
    }

    // A negative result from execute fails the test at once, since a change that never reached
    // desk B would leave nothing for A's save to be refused over.
    void onDeskB(const QStringList& statements)
    {
        for (const QString& statement : statements)
            ASSERT_GE(deskB->execute(statement), 0) << statement.toStdString();
    }
    template <class W> W* open(W* w)
    {
        drive::showActive(w);
        return w;
    }
    // Focus, select-all and typing replace the whole field through key events, as an operator
    // would. This runs the form's own edit handling, and the oil test checks that the form then
    // stands in ModeEdit.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        typeText(text);
    }

    DbPtr deskB;
    std::unique_ptr<ModalScript> strips;
    QStringList stripTexts;
};

TEST_F(TwoDesksStockTest, AStaleStaffSaveOrDeleteIsRefusedAndTheOtherDesksWorkStays)
{
    const struct
    {
        const char* what;
        QStringList deskB;
        bool remove; // desk A deletes instead of saving a memo
        QString after;
    } cases[] = {
        { "B changed Lee's phone; A saves a memo",
            { QStringLiteral("UPDATE Charge SET Tel_Home = '02-999-9999' WHERE Code = 2") }, false,
            QStringLiteral("2|이기사|02-999-9999|") },
        { "B deleted Lee and registered Park under 2; A saves Lee's memo",
            { QStringLiteral("DELETE FROM Charge WHERE Code = 2"),
                QStringLiteral("INSERT INTO Charge (Code, Name, Tel_Home, JoinD) VALUES (2, '박기사', '010-1111-2222', '')") },
            false, QStringLiteral("2|박기사|010-1111-2222|") },
        { "B deleted Lee and registered Park under 2; A deletes Lee",
            { QStringLiteral("DELETE FROM Charge WHERE Code = 2"),
                QStringLiteral("INSERT INTO Charge (Code, Name, Tel_Home, JoinD) VALUES (2, '박기사', '010-1111-2222', '')") },
            true, QStringLiteral("2|박기사|010-1111-2222|") },
    };
    // Each case starts from the same two staff rows and a freshly loaded window. The window is
    // unloaded at the end so the next case gets a new one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec({ QStringLiteral("DELETE FROM Charge"),
            QStringLiteral("INSERT INTO Charge (Code, Name, Tel_Home, JoinD, BNote) VALUES "
                           "(1, '김기사', '', '', NULL), (2, '이기사', '02-111-1111', '', NULL)") });
        FrmCharge* w = ui::Forms::get<FrmCharge>();
        w->InitForm(0);
        open(w);
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 1);
        // Row 1 is active and Down moves to row 2, Lee, loading that row into the input fields A
        // later saves from.
        press(Qt::Key_Down);
        ASSERT_EQ(w->txtInput[FrmCharge::InName]->text(), QStringLiteral("이기사"));

        onDeskB(c.deskB);
        {
            ScriptedResponder told;
            // A delete first asks its confirmation, answered Yes, and only then is it refused as
            // stale.
            if (c.remove) {
                told.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
                    ui::Answer::Yes);
                told.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
                w->btnDel_Click();
            } else {
                told.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
                retype(w->txtInput[FrmCharge::InNote], QStringLiteral("야간 배달"));
                w->btnSave_Click();
            }
            EXPECT_FALSE(told.pending()) << told.shown().join(QLatin1Char('\n')).toStdString();
        }
        // In the first case desk B's phone stays and A's memo is not stored. In the others, Park's
        // row under code 2 survives, neither overwritten by Lee's memo nor deleted.
        EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, Tel_Home, ifnull(BNote, '') FROM Charge WHERE Code = 2")),
            QStringList { c.after });
        // The second '|' field of c.after is the name, so the name field must have been reloaded
        // from the row now stored.
        EXPECT_EQ(w->txtInput[FrmCharge::InName]->text(), c.after.section(QLatin1Char('|'), 1, 1))
            << "the window shows what is stored";
        ui::Forms::unload<FrmCharge>();
    }
}

TEST_F(TwoDesksStockTest, APriceChangeKeepsTheStockASaleAtTheOtherDeskLeft)
{
    exec({ QStringLiteral("INSERT INTO Oil (Code, Name, Cost, Sale, Stock, Used, Disp) VALUES "
                          "(1, '등유', 1000, 1100, 1000, 1, 1)"),
        QStringLiteral("INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES (10, 2, 1, '등유', 1000)") });
    frmOil* w = ui::Forms::get<frmOil>();
    w->InitForm(0, 0);
    open(w);
    w->grdList->setFocus();
    w->grdList->setActiveCell(1, 2);
    // Row 2 is active and Up selects row 1, the only oil, loading its stock 1000 into txtInput[1].
    press(Qt::Key_Up);
    ASSERT_EQ(w->txtInput[1]->text(), QStringLiteral("1000"));

    // B sells 200 L: its ledger moves the stock.
    onDeskB({ QStringLiteral("INSERT INTO Trade (Code, Section, OCode, OilName, Quantity) VALUES (11, 1, 1, '등유', 200)"),
        QStringLiteral("UPDATE Oil SET Stock = Stock - 200 WHERE Code = 1") });

    // Only the sale field changes. The stock field still shows 1000, though desk B has left 800.
    retype(w->txtInput[3], QStringLiteral("1150"));
    ASSERT_EQ(w->state(), ModeEdit);
    {
        ScriptedResponder told;
        told.expect(QStringLiteral("자료를 저장하시겠습니까?   "), QStringLiteral("자료 저장"), ui::Answer::Yes);
        w->btnSave->click();
        EXPECT_FALSE(told.pending()) << told.shown().join(QLatin1Char('\n')).toStdString();
    }
    // Stock stays 800, so desk B's sale of 200 survives A's price change, which did not touch the
    // stock field.
    EXPECT_EQ(rows(QStringLiteral("SELECT Sale, Stock FROM Oil WHERE Code = 1")), QStringList { QStringLiteral("1150|800") });
    EXPECT_EQ(w->txtInput[1]->text(), QStringLiteral("800"));

    // A stock counted from the form while B sells again is not taken over B's sale: said, shown anew.
    w->activateWindow();
    onDeskB({ QStringLiteral("UPDATE Oil SET Stock = Stock - 100 WHERE Code = 1") });
    // This time A types a stock of 790 while B has taken it from 800 to 700, so the stock A's form
    // read no longer matches.
    retype(w->txtInput[1], QStringLiteral("790"));
    {
        ScriptedResponder told;
        told.expect(QStringLiteral("자료를 저장하시겠습니까?   "), QStringLiteral("자료 저장"), ui::Answer::Yes);
        told.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
        w->btnSave->click();
        EXPECT_FALSE(told.pending()) << told.shown().join(QLatin1Char('\n')).toStdString();
    }
    // B's 700 remains, the sale from the earlier save is untouched, and the field is refilled with
    // the stored 700.
    EXPECT_EQ(rows(QStringLiteral("SELECT Sale, Stock FROM Oil WHERE Code = 1")), QStringList { QStringLiteral("1150|700") });
    EXPECT_EQ(w->txtInput[1]->text(), QStringLiteral("700"));
}

// A's panel is open on Pump2; B deletes it and registers NewPump, which takes code 2 again. A's
// delivery and meter reading, or A's reset, must not land on NewPump.
TEST_F(TwoDesksStockTest, AReadingOrResetForADispenserReplacedAtTheOtherDeskIsRefused)
{
    // F3 opens the delivery and meter-reading panel and F5 the reset panel. Each round seeds the
    // two dispensers anew and unloads the window at its end.
    for (const Qt::Key panel : { Qt::Key_F3, Qt::Key_F5 }) {
        SCOPED_TRACE(panel == Qt::Key_F3 ? "reading" : "reset");
        exec({ QStringLiteral("DELETE FROM Oiler"),
            QStringLiteral("INSERT INTO Oiler VALUES (1, 'Pump1', '등유', 100, 500, '26-01-05 09:00:00'), "
                           "(2, 'Pump2', '경유', 300, 900, '26-01-05 09:00:00')") });
        frmOiler* w = ui::Forms::get<frmOiler>();
        w->InitForm();
        open(w);
        w->grdList->setFocus();
        // Row 2, Pump2, is the active row when the panel opens.
        w->grdList->setActiveCell(1, 2);
        press(panel);
        ASSERT_TRUE(w->panelOpen());

        onDeskB({ QStringLiteral("DELETE FROM Oiler WHERE Code = 2"),
            QStringLiteral("INSERT INTO Oiler VALUES (2, 'NewPump', '등유', 0, 0, NULL)") });

        {
            ScriptedResponder told;
            // Only the reset asks for confirmation before being refused as stale.
            if (panel == Qt::Key_F5)
                told.expect(QStringLiteral("선택하신 주유기의 재고량과 미터량을 초기화 하시겠습니까?   "),
                    QStringLiteral("재고 초기화"), ui::Answer::Yes);
            told.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
            w->txtInput[0]->setFocus();
            w->txtInput[0]->selectAll();
            // Values typed into both panel fields before OK would change the stored figures if the
            // write went through.
            typeText(QStringLiteral("5000"));
            w->txtInput[1]->setFocus();
            w->txtInput[1]->selectAll();
            typeText(QStringLiteral("1200"));
            w->BtnOk->click();
            EXPECT_FALSE(told.pending()) << told.shown().join(QLatin1Char('\n')).toStdString();
        }
        // Both dispensers are exactly as seeded or as desk B left them, and no saved notice
        // reached the strips.
        EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, Rest, Meter, EditDate FROM Oiler ORDER BY Code")),
            (QStringList { QStringLiteral("1|Pump1|100|500|26-01-05 09:00:00"), QStringLiteral("2|NewPump|0|0|<null>") }));
        EXPECT_FALSE(stripTexts.contains(QStringLiteral("자료가 저장되었습니다!")));
        EXPECT_FALSE(w->panelOpen()) << "the list shows what is stored";
        EXPECT_EQ(w->grdList->cellText(1, 2), QStringLiteral("NewPump"));
        ui::Forms::unload<frmOiler>();
    }
}

} // namespace

} // namespace two_desks_stock_test
