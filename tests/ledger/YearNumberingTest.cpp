// After the carry-over the old year's file and the new year's file number customers and staff as
// one: a late entry in the old year and a registration in the new year never get the same code,
// whichever comes first, by the registers or the quick-adds, at one desk or two at once, after a
// redone carry-over too; so the re-carry and last year's panel never join two different records.
// Another copy holding the other year's file makes a registration wait, then say so.
#include "customers/CustomerStore.h"
#include "customers/frmNewClient.h"
#include "ledger/YearEnd.h"
#include "stock/ChargeStore.h"
#include "stock/frmNewCharge.h"

#include "core/CoreFixture.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerFixture.h"
#include "support/DbPeer.h"
#include "support/TestHarness.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <set>

namespace {

const QString kBusy = QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오.");

class YearNumberingTest : public EntryWindowFixture<LedgerFixture>
{
protected:
    void SetUp() override
    {
        EntryWindowFixture<LedgerFixture>::SetUp();
        CurYear = QStringLiteral("2026");
        nextPath = JoinPath(DBFolder, QStringLiteral("OIL2027.MDB"));
        if (!HasFatalFailure()) carryOver();
    }

    // The small ledger's 2026 file, and the 2027 file its carry-over made; neither held open.
    void carryOver()
    {
        ActiveDB.reset();
        QFile::remove(yearPath);
        QFile::remove(nextPath);
        freshLedger(QStringLiteral("OIL2026.MDB"));
        ActiveDB.reset();
        const FileBuildResult carried = CarryOverYear(yearPath, YearFilePath(2027));
        ASSERT_TRUE(carried.ok) << CarryOverFailureText(carried).toStdString();
    }

    // A customer registered on that connection by the register's store, or by the quick-add window
    // of the entry window working in that file; its code.
    static qint32 customer(const DbPtr& db, bool quickAdd, const QString& name, int balance)
    {
        if (!quickAdd) {
            CustomerInput input;
            input.cName = name;
            input.baseNoPay = QString::number(balance);
            const StoreResult saved = CustomerStore(db).Save(input);
            EXPECT_TRUE(saved.ok) << saved.error.toStdString();
            return saved.code;
        }
        ActiveDB = db;
        ModalScript strips([](QDialog* d) { d->reject(); });
        QLineEdit field;
        frmNewClient* w = ui::Forms::get<frmNewClient>();
        w->SetObject(&field);
        w->InitForm(name, 1, 0);
        w->txtInput[6]->setText(QString::number(balance));
        w->cmdSave_Click();
        return field.text().toInt();
    }
    static qint32 staff(const DbPtr& db, bool quickAdd, const QString& name)
    {
        if (!quickAdd) {
            ChargeRow row;
            row.name = name;
            const StoreResult saved = ChargeStore(db).Insert(row);
            EXPECT_TRUE(saved.ok) << saved.error.toStdString();
            return saved.code;
        }
        ActiveDB = db;
        ModalScript strips([](QDialog* d) { d->reject(); });
        QLineEdit field;
        frmNewCharge* w = ui::Forms::get<frmNewCharge>();
        w->SetObject(&field);
        w->InitForm(name);
        w->btnSave_Click();
        return field.text().toInt();
    }

    // The customer and staff marks of a file.
    static QStringList marks(const QString& path)
    {
        return rowsOf(path, QStringLiteral("SELECT (SELECT LastCode FROM CustomerCodeMark), (SELECT LastCode FROM ChargeCodeMark)"));
    }

    QString nextPath;
};

// The fixture's ledger names customers up to 99 and holds staff 1 and 2: the first registration in
// either year gets customer 100 and staff 3, the next one 101 and 4. The late customer of 2026 owes
// 50,000 and buys once more on 30 December.
TEST_F(YearNumberingTest, ALateEntryInTheOldYearAndARegistrationInTheNewYearNeverShareACode)
{
    struct Case
    {
        const char* what;
        bool newYearFirst;
        bool oldByQuickAdd; // else by the registers' stores; the new year the other way
    };
    const Case cases[] = {
        { "the new year first at its registers, then a late entry in the old year by the quick-adds", true, true },
        { "a late entry in the old year at its registers first, then the new year by the quick-adds", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        carryOver();
        const DbPtr oldYear = dao::Database::open(yearPath);
        const DbPtr newYear = dao::Database::open(nextPath);
        ASSERT_TRUE(oldYear && newYear);
        qint32 late = 0, fresh = 0, lateStaff = 0, freshStaff = 0;
        const auto registerOld = [&] {
            late = customer(oldYear, c.oldByQuickAdd, QStringLiteral("늦은고객"), 50000);
            lateStaff = staff(oldYear, c.oldByQuickAdd, QStringLiteral("늦은기사"));
        };
        const auto registerNew = [&] {
            fresh = customer(newYear, !c.oldByQuickAdd, QStringLiteral("새해고객"), 0);
            freshStaff = staff(newYear, !c.oldByQuickAdd, QStringLiteral("새해기사"));
        };
        if (c.newYearFirst) {
            registerNew();
            registerOld();
        } else {
            registerOld();
            registerNew();
        }
        EXPECT_EQ(std::set<qint32>({ late, fresh }), std::set<qint32>({ 100, 101 }));
        EXPECT_EQ(std::set<qint32>({ lateStaff, freshStaff }), std::set<qint32>({ 3, 4 }));
        // Both files remember both codes.
        for (const QString& path : { yearPath, nextPath }) EXPECT_EQ(marks(path), QStringList { "101|4" }) << path.toStdString();
        execOn(yearPath,
            { QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, SaleAll, "
                             "DealDate) VALUES (500, 1, 0, %1, '늦은고객', 1, '등유', 20, 20000, '2026-12-30')")
                  .arg(late) });
        ActiveDB.reset();

        // The re-carry passes the old year's balances to the same records only.
        const RecarryResult recarried = RecarryBalances(yearPath, nextPath, {}, {});
        ASSERT_EQ(recarried.outcome, RecarryResult::Done) << recarried.error.description.toStdString();
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, C_Name, BaseNoPay FROM Customer WHERE Code IN (1, 100, 101) ORDER BY Code")),
            (QStringList { "1|가나상회|60000", QStringLiteral("%1|새해고객|0").arg(fresh) }));

        // A 2027 session: last year's panel under the new customer lists nothing of the late one.
        YearDBPath = nextPath;
        ASSERT_TRUE(OpenYearDB(nextPath));
        shell::setToday(QDate(2027, 3, 15));
        frmTrade* w = shown(SectionSale);
        w->chkLastYear->click();
        w->LoadTradeList(QStringLiteral("1"), true);
        EXPECT_GT(w->grdLastYear->maxRows(), 0) << "a carried customer's lines of 2026 are listed";
        w->LoadTradeList(QString::number(fresh), true);
        EXPECT_EQ(w->grdLastYear->maxRows(), 0);
        ui::Forms::destroyAll();
        ActiveDB.reset();
        YearDBPath = yearPath;
    }
}

// The carry-over done again after entries in both years: what either year handed out stays used in
// both, and the two go on as one.
TEST_F(YearNumberingTest, ARedoneCarryOverKeepsTheTwoYearsOneNumbering)
{
    {
        const DbPtr newYear = dao::Database::open(nextPath);
        const DbPtr oldYear = dao::Database::open(yearPath);
        ASSERT_TRUE(newYear && oldYear);
        ASSERT_EQ(customer(newYear, false, QStringLiteral("새해고객"), 0), 100);
        ASSERT_EQ(staff(newYear, false, QStringLiteral("새해기사")), 3);
        ASSERT_EQ(customer(oldYear, false, QStringLiteral("늦은고객"), 50000), 101);
        ASSERT_EQ(staff(oldYear, false, QStringLiteral("늦은기사")), 4);
    }
    const FileBuildResult redo = CarryOverYear(yearPath, YearFilePath(2027));
    ASSERT_TRUE(redo.ok) << CarryOverFailureText(redo).toStdString();
    EXPECT_EQ(marks(nextPath), QStringList { "101|4" });

    const DbPtr newYear = dao::Database::open(nextPath);
    const DbPtr oldYear = dao::Database::open(yearPath);
    ASSERT_TRUE(newYear && oldYear);
    EXPECT_EQ(customer(oldYear, false, QStringLiteral("더늦은고객"), 0), 102);
    EXPECT_EQ(customer(newYear, false, QStringLiteral("다른고객"), 0), 103);
    EXPECT_EQ(staff(newYear, false, QStringLiteral("다른기사")), 5);
    EXPECT_EQ(staff(oldYear, false, QStringLiteral("더늦은기사")), 6);
}

// Two copies of the program (two processes) register customers and staff at the same time, one in
// the old year's file, the other in the new year's: no code is handed out twice, nothing is refused,
// and both files' marks end at the highest code.
TEST_F(YearNumberingTest, TwoDesksRegisteringInTheTwoYearsAtOnceNeverShareACode)
{
    constexpr int kEach = 30;
    DbPeer oldDesk({ QStringLiteral("register"), yearPath, QString::number(kEach), QStringLiteral("old-") }, app.settingsFolder());
    DbPeer newDesk({ QStringLiteral("register"), nextPath, QString::number(kEach), QStringLiteral("new-") }, app.settingsFolder());
    ASSERT_TRUE(oldDesk.waitReady()) << oldDesk.errors().toStdString();
    ASSERT_TRUE(newDesk.waitReady()) << newDesk.errors().toStdString();
    std::set<QString> handed;
    int count = 0;
    for (DbPeer* desk : { &oldDesk, &newDesk }) {
        const QString out = desk->finish();
        EXPECT_TRUE(out.contains(QStringLiteral("refused 0\n"))) << out.toStdString() << desk->errors().toStdString();
        for (const QString& line : out.split(u'\n')) {
            if (!QRegularExpression(QStringLiteral("^[cs]\\d+$")).match(line).hasMatch()) continue;
            ++count;
            EXPECT_TRUE(handed.insert(line).second) << line.toStdString() << " handed out twice";
        }
    }
    EXPECT_EQ(count, 2 * 2 * kEach);
    // Customers 100.., staff 3.. with no gap: each code went to exactly one registration.
    const QString last = QStringLiteral("%1|%2").arg(99 + 2 * kEach).arg(2 + 2 * kEach);
    for (const QString& path : { yearPath, nextPath }) EXPECT_EQ(marks(path), QStringList { last }) << path.toStdString();
}

// Another copy writing in the other year's file: the registration waits, then says the file is busy
// and writes nothing; once the other copy is done it goes through above both files' codes.
TEST_F(YearNumberingTest, ARegistrationWaitsForAnotherCopyWritingTheOtherYearsFileThenSaysSo)
{
    struct Case
    {
        const char* what;
        bool inOldYear; // registering in 2026 while the other copy holds 2027, or the other way
    };
    const Case cases[] = { { "registering in the old year, the new one held", true },
        { "registering in the new year, the old one held", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        carryOver();
        const QString mine = c.inOldYear ? yearPath : nextPath;
        const QString theirs = c.inOldYear ? nextPath : yearPath;
        const DbPtr db = dao::Database::open(mine);
        ASSERT_TRUE(db);
        const QStringList before = rowsOf(mine, QStringLiteral("SELECT count(*) FROM Customer")) + marks(yearPath) + marks(nextPath);
        {
            DbPeer holder({ QStringLiteral("reserve"), theirs }, app.settingsFolder());
            ASSERT_TRUE(holder.waitReady()) << holder.errors().toStdString();
            CustomerInput input;
            input.cName = QStringLiteral("기다린고객");
            const StoreResult refused = CustomerStore(db).Save(input);
            EXPECT_FALSE(refused.ok);
            EXPECT_TRUE(refused.error.contains(kBusy)) << refused.error.toStdString();
            EXPECT_FALSE(db->inTransaction()) << "nothing may stay open to swallow the next save";
            holder.release();
            EXPECT_FALSE(holder.finish().isEmpty());
        }
        EXPECT_EQ(rowsOf(mine, QStringLiteral("SELECT count(*) FROM Customer")) + marks(yearPath) + marks(nextPath), before);

        execOn(theirs, { QStringLiteral("INSERT INTO Customer (Code, C_Name) VALUES (150, '저쪽고객')") });
        EXPECT_EQ(customer(db, false, QStringLiteral("기다린고객"), 0), 151);
        EXPECT_EQ(rowsOf(theirs, QStringLiteral("SELECT LastCode FROM CustomerCodeMark")), QStringList { "151" });
    }
}

} // namespace
