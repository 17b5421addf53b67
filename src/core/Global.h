// The program's shared state and its database entry points: the shared connection `ActiveDB`, the
// paths fixed at start-up, the shop options, and the helpers every window opens result sets with.
#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <memory>

using DbPtr = std::shared_ptr<dao::Database>;
using RsPtr = std::unique_ptr<dao::Recordset>;

// Row kinds of Trade.Section and counterpart classes of Customer.Section.
enum TradeSection { SectionPurchase = 0, SectionSale = 1, SectionInitStock = 2, SectionInitKum = 4, SectionCollect = 5 };
enum CuKind { CuGeneral = 0, CuSupplier = 1, CuWhole = 2, CuNone = 9 };
constexpr int NoCode = -1;

// The litres a purchase or sale line moves its oil's stock by: whole litres, halves to even, taken
// from the quantity as stored at two decimals (11.4999 is stored 11.50 and moves 12).
qint64 WholeLitres(double quantity);

inline QString AppTitle;
inline QString CurYear;
inline QString AppPath;
inline QString DBFolder;
inline QString YearDBPath;
inline QString MapFolder;
inline QString RptFolder;
inline DbPtr ActiveDB;
inline QString LoginPassword;
inline bool StockLinked = false;
inline bool ReportPassword = false;
inline bool WholeFlag = true;
inline QString PostFrom;
inline QString PostTo;
inline QString CompanyName;
inline bool LoginOK = false;
inline QString SavedDateFormat;
inline QString SqlText;

// Joins a file name onto a folder the way the program builds its paths ("\RDB", "\OIL2026.MDB").
QString JoinPath(const QString& folder, const QString& name);

// error, when given, tells why the file could not be opened.
bool OpenYearDB(const QString& path, dao::Error* error = nullptr);
RsPtr OpenDB(const QString& query, bool readOnly, const QVariantList& params = {});
RsPtr OpenDBOn(const QString& query, const DbPtr& db, const QVariantList& params = {});
// One read-only pass over the rows of a query on db, none kept, with OpenDBOn's messages on failure.
bool PassDBOn(const QString& query, const DbPtr& db, const QVariantList& params,
    const std::function<void(const dao::RowView&)>& visit);
// The same over one table read in parts side by side (dao::Database::forEachRowInParts).
bool PassDBInParts(const QString& table, const QString& query, const DbPtr& db, const QVariantList& params, int parts,
    const std::function<void(int part, const dao::RowView&)>& visit);
// One view of db for the passes made while it lives (dao::ReadView), with PassDBOn's messages when
// the file cannot be read now: nullptr then.
std::unique_ptr<dao::ReadView> HoldDBView(const DbPtr& db);
// A refusal the operator acts on (the file busy at another desk, damaged, a broken pasted character,
// or the memory run out) is shown in its own plain words, once: true when e is one and has been shown.
bool ShowPlainRefusal(const dao::Error& e);
// Whether e is such a refusal: its description alone says all, no statement belongs beside it.
bool IsPlainRefusal(const dao::Error& e);
void DropTable(const QString& tableName);
bool OpenDatabaseChecked(DbPtr& db, const QString& fileName, bool exclusive);

// Major, minor and revision of the program's version; 1.0.0 while the build sets none.
QString VersionText();

// The end of the program: the operator's short-date format back, then the process ends at once.
[[noreturn]] void EndProgram();
QString GetShortDateFormat();
bool SetShortDateFormat(const QString& fmt);
void SetDateFormat(int mode);
