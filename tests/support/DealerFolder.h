// A data folder made the way a dealer's comes to be, by the program's own code: the installed
// template, the first start on a day of 2026 (the year file made from the template, the tax-invoice
// register, the postal upgrade with every year file's PostCode linked to the template), a customer,
// a supplier, a staff member, a vehicle, an oil and a dispenser registered and a sale entered by the
// registers' and the ledger's own stores, the carry-over into 2027 (on a late December day), then the
// start on a day of 2027 (OIL2026.MDB beside it) and a sale entered there.
//
// Made once per build of the test program (the first test process that asks makes it, in the build
// tree, aside and then renamed into place, under a lock the other processes wait on), in a folder
// that is then moved (so its files' links reach the template beside them, as in a folder a dealer
// moved whole), and copied into a test's application folder whenever a test asks: copying costs
// milliseconds where the making costs a start of the program.
//
// What the folder holds, as the program numbered it:
//   customer 1 한빛상회 (general, opening balance 50,000), customer 2 동해정유 (supplier),
//   staff 1 김기사, staff 2 1호차, oil 1 실내등유 (opening 5,000 L, cost 900, sale 1,200),
//   dispenser 1 1번 주유기;
//   OIL2026.MDB: a sale to customer 1 on 2026-11-20 of 100 L of oil 1 at 1,200, 20,000 collected;
//   OIL2027.MDB: carried over from it, and a sale to customer 1 on 2027-01-05 of 50 L at 1,200.
#pragma once

#include "ledger/LedgerBook.h"
#include "support/AppFolderTest.h"
#include "support/TestHarness.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace dealer_folder {

// The days the program was started on to make the folder, and the day of its carry-over.
inline const QDate kFirstStart(2026, 11, 20);
inline const QDate kCarryOverDay(2026, 12, 28);
inline const QDate kNextYearStart(2027, 1, 5);

// The year files' names in RDB/.
inline const QString kOldYearFile = QStringLiteral("OIL2026.MDB");
inline const QString kNewYearFile = QStringLiteral("OIL2027.MDB");

// Copies the folder's RDB/ files and its settings into the application folder (replacing what is
// there). The program's shared state is left as before start-up and the settings store points at
// app's settings folder. False, with the test failed and the reason given, when the folder could not
// be made or copied.
bool CopyInto(const TempAppFolder& app);

// Makes the folder when this test program has not made it yet. The making runs the program, which
// leaves the shared state as before a start: a fixture that sets that state up before it copies the
// folder calls this first. False, with the test failed and the reason given, when it cannot be made.
bool EnsureMade();

// A sale line of the year's file behind db as the ledger holds it, ready for a write; none when it
// cannot be read.
std::optional<TradeLine> SaleLineAsHeld(dao::Database& db, const QString& code, const QString& year);

// A sale line of the year's file behind db deleted as the ledger deletes it, the line read as the
// ledger holds it. "" when it was deleted, else what went wrong.
QString DeleteSaleLine(dao::Database& db, const QString& code, const QString& year);

// A sale line as the entry window takes it: the customer, the oil and its price, the litres, and the
// amount collected when one is given. By default customer 1 and oil 1 at 1,200.
struct SaleLine
{
    QString cuCode = QStringLiteral("1");
    QString customer = QStringLiteral("한빛상회");
    QString oCode = QStringLiteral("1");
    QString oil = QStringLiteral("실내등유");
    QString price = QStringLiteral("1200");
    QString litres {};
    QString collected {};
};

// The sale on the day ("MM-dd") of the shared connection's year, as the entry window enters it: a new
// line numbered and stored for the customer, the oil picked, the litres typed, then the amount
// collected when one is given. "" when every step stored, else what went wrong; code, when given, gets
// the line's code once it is stored.
QString EnterSaleLine(const QString& day, const SaleLine& sale, QString* code = nullptr);

// A sale to customer 1 of oil 1 at 1,200 on the day, as EnterSaleLine enters it.
QString EnterSale(const QString& day, const QString& litres, const QString& collected = {}, QString* code = nullptr);

// A payment of customer 1 on the day, as the entry window enters one: a line of 1 L entered as a sale,
// turned into a collection, the amount typed. "" when every step stored, else what went wrong.
QString EnterCollection(const QString& day, const QString& amount);

// Today's day ("MM-dd"), as the entry window's date cell takes it.
QString TodaysDay();

// One edit of a sale line of the shared connection as the entry window writes it: the line as the
// ledger holds it, the cells typed over, then the cell's write. "" when it stored.
QString EditSaleLine(const QString& code, std::initializer_list<std::pair<int, QString>> cells,
    const std::function<LedgerOutcome(TradeLine&)>& write);

// The program started on the day in the application folder, up to the log-in, with no box expected;
// the test fails when the program ends at its start. A caller whose next steps need the started
// program wraps it in ASSERT_NO_FATAL_FAILURE.
void StartOn(const QString& app, const QDate& day);
inline void StartOn(const TempAppFolder& app, const QDate& day) { StartOn(app.path(), day); }

// The program closed: its windows destroyed, the shared connection dropped, the data folder released
// and the shared state left as before a start.
void CloseProgram();

// A test on a copy of the folder in its own application folder; the program is closed after it.
class Test : public AppFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the application folder's RDB/, the two year files there, and every file RDB/ holds
    // (hidden ones too), by name.
    QString rdb(const QString& name) const;
    QString oldYear() const { return rdb(kOldYearFile); }
    QString newYear() const { return rdb(kNewYearFile); }
    QStringList folder() const;
};

} // namespace dealer_folder
