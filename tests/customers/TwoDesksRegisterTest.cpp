// Two desks on one year file: desk A is the customer register window on the shared connection, desk
// B writes on a connection of its own between A's reading and A's save. A's write lands only on the
// record as A's window showed it; what moves with every sale (the outstanding total) is never written
// back from the form.
#include "customers/FrmClient.h"

#include "customers/CustomerFixture.h"
#include "platform/grid/Grid.h"
#include "platform/ui/Forms.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace two_desks_register_test {

namespace {

using drive::press;
using drive::typeText;

class TwoDesksRegisterTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        exec({ QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, BNote, BaseNoPay, TotNoPay) "
                              "VALUES (1, 0, '한빛상사', '02-111-1111', '월말 정산', 100000, 100000)"),
            QStringLiteral("INSERT INTO Trade (Code, Section, CuCode, SaleAll) VALUES (1, 4, 1, 100000)") });
        deskB = dao::Database::open(yearPath);
        ASSERT_TRUE(deskB);
    }

    // Desk A's register, showing customer 1 as the operator picks it from the list.
    FrmClient* openOnFirst()
    {
        FrmClient* w = ui::Forms::get<FrmClient>();
        w->InitForm(0);
        drive::showActive(w);
        w->grdList->setFocus();
        w->grdList->setActiveCell(1, 2);
        press(Qt::Key_Up);
        EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
        return w;
    }

    // Desk B's change through the register's own store, from what B's register shows.
    void deskBChanges(const std::function<void(CustomerInput&)>& change)
    {
        CustomerStore store(deskB);
        RsPtr rs = OpenDBOn(QStringLiteral("SELECT * FROM Customer WHERE Code = 1"), deskB);
        ASSERT_TRUE(rs && rs->recordCount() == 1);
        CustomerInput in;
        in.cName = rs->value(QStringLiteral("C_Name")).toString();
        in.tel[0] = rs->value(QStringLiteral("Tel_Home")).toString();
        in.bNote = rs->value(QStringLiteral("BNote")).toString();
        in.baseNoPay = rs->value(QStringLiteral("BaseNoPay")).toString();
        rs.reset();
        change(in);
        const StoreResult r = store.Modify({ 1, CustomerStore::shape().read(*deskB, 1) }, in);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }

    void typeMemo(FrmClient* w, const QString& memo)
    {
        w->txtInput[9]->setFocus();
        w->txtInput[9]->selectAll();
        typeText(memo);
    }

    const QString figures = QStringLiteral(
        "SELECT c.Tel_Home, c.BNote, c.BaseNoPay, c.TotNoPay, t.SaleAll FROM Customer c "
        "LEFT JOIN Trade t ON t.CuCode = c.Code AND t.Section = 4 WHERE c.Code = 1");
    DbPtr deskB;
};

TEST_F(TwoDesksRegisterTest, AStaleMemoChangeIsRefusedAndTheOtherDesksPhoneAndBalanceStay)
{
    FrmClient* w = openOnFirst();
    deskBChanges([](CustomerInput& in) {
        in.tel[0] = QStringLiteral("02-222-2222");
        in.baseNoPay = QStringLiteral("150000");
    });
    typeMemo(w, QStringLiteral("배달 전 전화"));
    {
        ScriptedResponder told;
        told.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
        w->btnModify->click();
        EXPECT_FALSE(told.pending()) << told.shown().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(rows(figures), QStringList { QStringLiteral("02-222-2222|월말 정산|150000|150000|150000") });
    // The window shows what is stored, so the next save starts from it.
    EXPECT_EQ(w->txtCusCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtInput[6]->text(), QStringLiteral("02-222-2222"));
    EXPECT_EQ(w->txtInput[8]->text(), QStringLiteral("150000"));
    EXPECT_EQ(w->txtInput[9]->text(), QStringLiteral("월말 정산"));

    // From what is stored, the memo goes in.
    w->grdList->setFocus();
    typeMemo(w, QStringLiteral("배달 전 전화"));
    w->btnModify->click();
    EXPECT_EQ(rows(figures), QStringList { QStringLiteral("02-222-2222|배달 전 전화|150000|150000|150000") });
}

// A sale at the other desk moves only the outstanding total: a memo change goes through and keeps it.
TEST_F(TwoDesksRegisterTest, ASaleAtTheOtherDeskNeitherBlocksAMemoChangeNorIsUndoneByIt)
{
    FrmClient* w = openOnFirst();
    ASSERT_EQ(deskB->execute(QStringLiteral("UPDATE Customer SET TotNoPay = TotNoPay + 5000 WHERE Code = 1")), 1);
    typeMemo(w, QStringLiteral("배달 전 전화"));
    {
        ScriptedResponder told;
        w->btnModify->click();
        EXPECT_FALSE(told.shown().contains(MsgChangedElsewhere));
    }
    EXPECT_EQ(rows(figures), QStringList { QStringLiteral("02-111-1111|배달 전 전화|100000|105000|100000") });
}

TEST_F(TwoDesksRegisterTest, ADeleteOfARecordChangedOrRemadeAtTheOtherDeskIsRefused)
{
    const struct
    {
        const char* what;
        QStringList deskB;
        QString after;
    } cases[] = {
        { "the phone changed", { QStringLiteral("UPDATE Customer SET Tel_Home = '02-333-3333' WHERE Code = 1") },
            QStringLiteral("1|한빛상사|02-333-3333") },
        { "deleted and another made under its code",
            { QStringLiteral("DELETE FROM Customer WHERE Code = 1"),
                QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home) VALUES (1, 0, '새거래처', '')") },
            QStringLiteral("1|새거래처|") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec({ QStringLiteral("DELETE FROM Customer"),
            QStringLiteral("INSERT INTO Customer (Code, Section, C_Name, Tel_Home, BaseNoPay, TotNoPay) "
                           "VALUES (1, 0, '한빛상사', '02-111-1111', 100000, 100000)") });
        FrmClient* w = openOnFirst();
        for (const QString& statement : c.deskB)
            ASSERT_GE(deskB->execute(statement), 0) << statement.toStdString();
        {
            ScriptedResponder told;
            told.expect(QStringLiteral("선택된 자료를 삭제 하시겠습니까?  "), QStringLiteral("자료삭제확인"),
                ui::Answer::Yes);
            told.expect(MsgChangedElsewhere, QStringLiteral("Orvane"));
            w->btnDel_Click();
            EXPECT_FALSE(told.pending()) << told.shown().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(rows(QStringLiteral("SELECT Code, C_Name, Tel_Home FROM Customer")), QStringList { c.after });
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Trade WHERE CuCode = 1 AND Section = 4")),
            QStringList { QStringLiteral("1") });
        w->close();
    }
}

} // namespace

} // namespace two_desks_register_test
