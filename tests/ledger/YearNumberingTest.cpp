// After the carry-over the old year's file and the new year's file of a dealer's folder, as the
// program made them (first start with its postal links, a year's work, the carry-over, the next year's
// first sale), number customers, staff and oils as one: a late entry in the old year and a registration in the new year never get the same code,
// whichever comes first, by the registers or the quick-adds, at one desk or two at once, after a
// redone carry-over too; so the re-carry, its stock step and last year's panel never join two
// different records. A year whose file is missing does not part the years around it; a year file
// beside that cannot be read refuses the registration. Another copy holding the other year's file
// makes a registration wait, then say so, naming the file.
#include "customers/CustomerStore.h"
#include "customers/frmNewClient.h"
#include "ledger/YearEnd.h"
#include "stock/ChargeStore.h"
#include "stock/OilStore.h"
#include "stock/frmNewCharge.h"
#include "stock/frmNewOil.h"

#include "core/CoreFixture.h"
#include "ledger/EntryWindowFixture.h"
#include "ledger/LedgerFixture.h"
#include "support/AppFolderTest.h"
#include "support/DbPeer.h"
#include "support/DealerFolder.h"
#include "support/TestHarness.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace year_numbering_test {

namespace {

const QString kBusy = QStringLiteral("다른 사용자가 자료를 사용 중입니다. 잠시 후 다시 하십시오.");

class YearNumberingTest : public EntryWindowFixture<LedgerFixture>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dealer_folder::EnsureMade());
        EntryWindowFixture<LedgerFixture>::SetUp();
        CurYear = QStringLiteral("2026");
        if (!HasFatalFailure()) carryOver();
    }

    // The dealer's folder afresh: its 2026 file and the 2027 file the program carried over from it;
    // neither held open.
    void carryOver()
    {
        ui::Forms::destroyAll();
        ActiveDB.reset();
        ASSERT_TRUE(dealer_folder::CopyInto(app));
        yearPath = JoinPath(DBFolder, dealer_folder::kOldYearFile);
        nextPath = JoinPath(DBFolder, dealer_folder::kNewYearFile);
        YearDBPath = yearPath;
    }

    // The folder as it stood before the dealer's first line of the new year: the carry-over may be done
    // again only over a new year that holds no lines.
    void withNoLinesInTheNewYear()
    {
        execOn(nextPath,
            { QStringLiteral("DELETE FROM Trade WHERE Section <> %1 AND ifnull(DealDate, DeciDate) >= '2027-01-01'")
                    .arg(int(SectionInitKum)) });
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

    // An oil registered on that connection by the register's store, or by the quick-add window of
    // the entry window working in that file, with that opening stock; its code.
    static qint32 oil(const DbPtr& db, bool quickAdd, const QString& name, int stock)
    {
        if (!quickAdd) {
            OilInput input;
            input.name = name;
            input.initQty = input.stock = QString::number(stock);
            const StoreResult saved = OilStore(db).SaveNew(input);
            EXPECT_TRUE(saved.ok) << saved.error.toStdString();
            return saved.code;
        }
        ActiveDB = db;
        ModalScript strips([](QDialog* d) { d->reject(); });
        QLineEdit field;
        frmNewOil* w = ui::Forms::get<frmNewOil>();
        w->SetObject(&field);
        w->InitForm(name, 1);
        w->txtInput[1]->setText(QString::number(stock));
        w->btnSave_Click();
        return field.text().toInt();
    }

    // The customer and staff marks of a file.
    static QStringList marks(const QString& path)
    {
        return rowsOf(path, QStringLiteral("SELECT (SELECT LastCode FROM CustomerCodeMark), (SELECT LastCode FROM ChargeCodeMark)"));
    }

    static QStringList oilMark(const QString& path)
    {
        return rowsOf(path, QStringLiteral("SELECT LastCode FROM OilCodeMark"));
    }

    QString nextPath;
};

// The dealer's folder holds customers 1 and 2 and staff 1 and 2: the first registration in either year
// gets customer 3 and staff 3, the next one 4 and 4. The late customer of 2026 owes 50,000 and buys
// once more on 30 December; customer 1 ended 2026 owing 150,000.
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
        EXPECT_EQ(std::set<qint32>({ late, fresh }), std::set<qint32>({ 3, 4 }));
        EXPECT_EQ(std::set<qint32>({ lateStaff, freshStaff }), std::set<qint32>({ 3, 4 }));
        // Both files remember both codes.
        for (const QString& path : { yearPath, nextPath }) EXPECT_EQ(marks(path), QStringList { "4|4" }) << path.toStdString();
        execOn(yearPath,
            { QStringLiteral("INSERT INTO Trade (Code, Section, CuSection, CuCode, CuComp, OCode, OilName, Quantity, SaleAll, "
                             "DealDate) VALUES (500, 1, 0, %1, '늦은고객', 1, '등유', 20, 20000, '2026-12-30')")
                  .arg(late) });
        ActiveDB.reset();

        // The re-carry passes the old year's balances to the same records only, and brings the late
        // one over under its own code with its final balance.
        const QString lateFinal
            = rowsOf(yearPath, QStringLiteral("SELECT TotNoPay FROM Customer WHERE Code = %1").arg(late)).value(0);
        const RecarryResult recarried = RecarryBalances(yearPath, nextPath, {}, {});
        ASSERT_EQ(recarried.outcome, RecarryResult::Done) << recarried.error.description.toStdString();
        QStringList expected { "1|한빛상회|150000", QStringLiteral("%1|새해고객|0").arg(fresh),
            QStringLiteral("%1|늦은고객|%2").arg(late).arg(lateFinal) };
        std::sort(expected.begin() + 1, expected.end());
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, C_Name, BaseNoPay FROM Customer WHERE Code IN (1, 3, 4) ORDER BY Code")),
            expected);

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
// both, also a code given out in the new year and deleted there again, and the two go on as one.
TEST_F(YearNumberingTest, ARedoneCarryOverKeepsTheTwoYearsOneNumbering)
{
    withNoLinesInTheNewYear();
    {
        const DbPtr newYear = dao::Database::open(nextPath);
        const DbPtr oldYear = dao::Database::open(yearPath);
        ASSERT_TRUE(newYear && oldYear);
        ASSERT_EQ(customer(newYear, false, QStringLiteral("새해고객"), 0), 3);
        ASSERT_EQ(staff(newYear, false, QStringLiteral("새해기사")), 3);
        ASSERT_EQ(customer(oldYear, false, QStringLiteral("늦은고객"), 50000), 4);
        ASSERT_EQ(staff(oldYear, false, QStringLiteral("늦은기사")), 4);
        // Registrations in the new year would keep the redo off: they are taken out again first.
        ASSERT_EQ(newYear->execute(QStringLiteral("DELETE FROM Customer WHERE Code = 3")), 1);
        ASSERT_EQ(newYear->execute(QStringLiteral("DELETE FROM Charge WHERE Code = 3")), 1);
    }
    const FileBuildResult redo = CarryOverYear(yearPath, YearFilePath(2027));
    ASSERT_TRUE(redo.ok) << CarryOverFailureText(redo).toStdString();
    EXPECT_EQ(marks(nextPath), QStringList { "4|4" });

    const DbPtr newYear = dao::Database::open(nextPath);
    const DbPtr oldYear = dao::Database::open(yearPath);
    ASSERT_TRUE(newYear && oldYear);
    EXPECT_EQ(customer(oldYear, false, QStringLiteral("더늦은고객"), 0), 5);
    EXPECT_EQ(customer(newYear, false, QStringLiteral("다른고객"), 0), 6);
    EXPECT_EQ(staff(newYear, false, QStringLiteral("다른기사")), 5);
    EXPECT_EQ(staff(oldYear, false, QStringLiteral("더늦은기사")), 6);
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

// The dealer's folder holds oil 1: the first new oil in either year gets 2, the next 3. The re-carry's
// stock step then leaves the new year's oil with its own 280 L and brings the late one over with its own.
TEST_F(YearNumberingTest, AnOilOfTheOldYearAndOneOfTheNewYearNeverShareACodeNorTheirStock)
{
    struct Case
    {
        const char* what;
        bool newYearFirst;
        bool oldByQuickAdd; // else by the register's store; the new year the other way
    };
    const Case cases[] = {
        { "the new year first at its register, then a late oil in the old year by the quick-add", true, true },
        { "a late oil in the old year at its register first, then the new year by the quick-add", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        carryOver();
        const DbPtr oldYear = dao::Database::open(yearPath);
        const DbPtr newYear = dao::Database::open(nextPath);
        ASSERT_TRUE(oldYear && newYear);
        qint32 late = 0, fresh = 0;
        const auto registerOld = [&] { late = oil(oldYear, c.oldByQuickAdd, QStringLiteral("늦은기름"), 4600); };
        const auto registerNew = [&] { fresh = oil(newYear, !c.oldByQuickAdd, QStringLiteral("새해기름"), 280); };
        if (c.newYearFirst) {
            registerNew();
            registerOld();
        } else {
            registerOld();
            registerNew();
        }
        EXPECT_EQ(std::set<qint32>({ late, fresh }), std::set<qint32>({ 2, 3 }));
        for (const QString& path : { yearPath, nextPath }) EXPECT_EQ(oilMark(path), QStringList { "3" }) << path.toStdString();
        ui::Forms::destroyAll();
        ActiveDB.reset();

        const RecarryResult recarried = RecarryBalances(yearPath, nextPath, {}, {});
        ASSERT_EQ(recarried.outcome, RecarryResult::Done) << recarried.error.description.toStdString();
        // The late oil comes over under its own code with its stock; the new year's keeps its own.
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, Name, Stock FROM Oil WHERE Code = %1").arg(fresh)),
            QStringList { QStringLiteral("%1|새해기름|280").arg(fresh) });
        EXPECT_EQ(rowsOf(nextPath, QStringLiteral("SELECT Code, Name, Stock FROM Oil WHERE Code = %1").arg(late)),
            rowsOf(yearPath, QStringLiteral("SELECT Code, Name, Stock FROM Oil WHERE Code = %1").arg(late)));
    }
}

// With 2026's file gone, 2025 and 2027 number as one; a year file beside that cannot be read (no
// database, a database that is no year file) refuses every registration in words naming it, and
// nothing is written.
TEST_F(YearNumberingTest, AMissingYearJoinsTheYearsAroundItAndAnUnreadableOneRefuses)
{
    const QString lastPath = JoinPath(DBFolder, QStringLiteral("OIL2025.MDB"));
    ASSERT_TRUE(QFile::copy(yearPath, lastPath));
    ASSERT_TRUE(QFile::remove(yearPath));
    {
        const DbPtr before = dao::Database::open(lastPath);
        const DbPtr after = dao::Database::open(nextPath);
        ASSERT_TRUE(before && after);
        const qint32 customers[] = { customer(before, false, QStringLiteral("앞해고객"), 70000),
            customer(after, false, QStringLiteral("뒷해고객"), 0) };
        const qint32 staffs[] = { staff(before, false, QStringLiteral("앞해기사")), staff(after, false, QStringLiteral("뒷해기사")) };
        const qint32 oils[] = { oil(before, false, QStringLiteral("앞해기름"), 10), oil(after, false, QStringLiteral("뒷해기름"), 20) };
        EXPECT_NE(customers[0], customers[1]);
        EXPECT_NE(staffs[0], staffs[1]);
        EXPECT_NE(oils[0], oils[1]);
    }
    ASSERT_TRUE(QFile::remove(lastPath));

    struct Case
    {
        const char* what;
        const char* file;
        QByteArray bytes; // empty: a database without a year's tables
    };
    const Case cases[] = {
        { "next year's file is no database", "OIL2027.MDB", QByteArray("not a database at all, 4096 bytes").repeated(200) },
        { "last year's file is no database", "OIL2025.MDB", QByteArray("PK\x03\x04 broken").repeated(100) },
        { "next year's file is a database of something else", "OIL2027.MDB", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        carryOver();
        const QString bad = JoinPath(DBFolder, QString::fromLatin1(c.file));
        QFile::remove(bad);
        if (c.bytes.isEmpty()) {
            const DbPtr other = dao::Database::create(bad);
            ASSERT_TRUE(other && other->execute(QStringLiteral("CREATE TABLE Notes (Text TEXT)")) >= 0);
        } else {
            QFile file(bad);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        const DbPtr db = dao::Database::open(yearPath);
        ASSERT_TRUE(db);
        const QString count = QStringLiteral("SELECT (SELECT count(*) FROM Customer), (SELECT count(*) FROM Charge), "
                                             "(SELECT count(*) FROM Oil), (SELECT count(*) FROM Trade)");
        const QStringList before = rowsOf(yearPath, count) + marks(yearPath) + oilMark(yearPath);
        CustomerInput person;
        person.cName = QStringLiteral("거절될고객");
        ChargeRow driver;
        driver.name = QStringLiteral("거절될기사");
        OilInput fuel;
        fuel.name = QStringLiteral("거절될기름");
        const StoreResult results[] = { CustomerStore(db).Save(person), ChargeStore(db).Insert(driver), OilStore(db).SaveNew(fuel) };
        for (const StoreResult& r : results) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.file) + QStringLiteral(" 파일을 읽을 수 없어"))) << r.error.toStdString();
            EXPECT_FALSE(r.error.contains(QStringLiteral("Unrecognized"))) << r.error.toStdString();
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(rowsOf(yearPath, count) + marks(yearPath) + oilMark(yearPath), before);
        QFile::remove(bad);
    }
}

// Another copy redoing the carry-over holds next year's file while it replaces it: a registration in
// this year is told the usual busy words, naming that file, and writes nothing.
TEST_F(YearNumberingTest, ARegistrationWhileAnotherCopyRedoesTheCarryOverIsToldTheFileIsBusy)
{
    const DbPtr db = dao::Database::open(yearPath);
    ASSERT_TRUE(db);
    withNoLinesInTheNewYear();
    const QStringList before = marks(yearPath) + oilMark(yearPath);
    DbPeer redo({ QStringLiteral("carryover"), yearPath, nextPath }, app.settingsFolder());
    ASSERT_TRUE(redo.waitReady()) << redo.errors().toStdString();
    CustomerInput person;
    person.cName = QStringLiteral("기다린고객");
    ChargeRow driver;
    driver.name = QStringLiteral("기다린기사");
    OilInput fuel;
    fuel.name = QStringLiteral("기다린기름");
    const StoreResult results[] = { CustomerStore(db).Save(person), ChargeStore(db).Insert(driver), OilStore(db).SaveNew(fuel) };
    for (const StoreResult& r : results) {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(kBusy + QStringLiteral("\r\n파일 : OIL2027.MDB"))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("exclusively"))) << r.error.toStdString();
    }
    redo.release();
    EXPECT_TRUE(redo.finish().contains(QStringLiteral("done "))) << redo.errors().toStdString();
    EXPECT_EQ(marks(yearPath) + oilMark(yearPath), before);
}

// The same years as a dealer's folder has them, made by the program (first start with its postal
// links, the carry-over): two copies of the program (two processes) register at the same time, one
// in the old year's file, the other in the new one's. No code is handed out twice, nothing is
// refused, and both files' marks end at the highest code.
class YearNumberingOnDealerFolderTest : public AppFolderTest
{
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
    }
    QString rdb(const QString& name) const { return QDir(m_app.dbFolder()).filePath(name); }
};

TEST_F(YearNumberingOnDealerFolderTest, TwoDesksRegisteringInTheTwoYearsAtOnceNeverShareACode)
{
    constexpr int kEach = 10;
    const struct
    {
        const char* mode;
        const char* kinds; // the kinds each registration takes a code of, as the copies print them
        QString marks; // the marks' query
        int last; // the highest code the folder held of each kind before
    } cases[] = {
        { "register", "cs",
            QStringLiteral("SELECT (SELECT LastCode FROM CustomerCodeMark), (SELECT LastCode FROM ChargeCodeMark)"),
            2 },
        { "oils", "o", QStringLiteral("SELECT LastCode FROM OilCodeMark"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(dealer_folder::CopyInto(m_app));
        const QString mode = QString::fromLatin1(c.mode);
        DbPeer oldDesk({ mode, rdb(dealer_folder::kOldYearFile), QString::number(kEach), QStringLiteral("old-") },
            m_app.settingsFolder());
        DbPeer newDesk({ mode, rdb(dealer_folder::kNewYearFile), QString::number(kEach), QStringLiteral("new-") },
            m_app.settingsFolder());
        ASSERT_TRUE(oldDesk.waitReady()) << oldDesk.errors().toStdString();
        ASSERT_TRUE(newDesk.waitReady()) << newDesk.errors().toStdString();
        std::set<QString> handed;
        int count = 0;
        const QRegularExpression codeLine(QStringLiteral("^[%1]\\d+$").arg(QString::fromLatin1(c.kinds)));
        for (DbPeer* desk : { &oldDesk, &newDesk }) {
            const QString out = desk->finish();
            EXPECT_TRUE(out.contains(QStringLiteral("refused 0\n"))) << out.toStdString() << desk->errors().toStdString();
            for (const QString& line : out.split(u'\n')) {
                if (!codeLine.match(line).hasMatch()) continue;
                ++count;
                EXPECT_TRUE(handed.insert(line).second) << line.toStdString() << " handed out twice";
            }
        }
        const int kinds = int(qstrlen(c.kinds));
        EXPECT_EQ(count, 2 * kinds * kEach);
        // Each code above the folder's went to exactly one registration, with no gap.
        QStringList last;
        for (int k = 0; k < kinds; ++k) last << QString::number(c.last + 2 * kEach);
        for (const QString& file : { dealer_folder::kOldYearFile, dealer_folder::kNewYearFile })
            EXPECT_EQ(rowsOf(rdb(file), c.marks), QStringList { last.join(u'|') }) << file.toStdString();
    }
}

} // namespace

} // namespace year_numbering_test
