// The delivery reservations' reads and writes, without a window: the entry's list of one class, the
// view's filtered list, and the insert, change, deletion and release of one reservation. A
// reservation carries no amount and no quantity, so none of them moves a balance or a stock; the
// change, deletion and release touch a row only while it is still a reservation.
#pragma once

#include "core/RowGuard.h"
#include "platform/dao/Database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

// The columns of a customer a reservation copies.
struct ReserveCustomer
{
    qint32 Code = 0;
    int Section = 0;
    QString C_Name;
    QString U_Name;
    QString Tel_Home;
    QString Post;
    QString Addr1;
    QString Addr2;
    QString MapFile;
};

// The Customer row of that Code, Null columns as empty text; nullopt when there is none.
std::optional<ReserveCustomer> ReadReserveCustomer(dao::Database& db, qint64 code);

// The phone as stored: "" when nothing but blanks and dashes is left of the text, else the text.
QString ReservePhone(const QString& text);

// A date field's text as the day it names ("yyyy-MM-dd"); nullopt for anything else.
std::optional<QDate> ReserveDate(const QString& text);

struct ReserveQuery
{
    QString sql;
    QVariantList params;
};

// The columns of a reservation its windows show and write: the stamp both lists take with each line
// (their last column) and every change, deletion and release checks.
const RowShape& ReserveRowShape();

// The entry's list: the pending reservations of one customer class by delivery date, undated first.
// Columns: DealDate, CuComp, CuName, Tel_Home, Addr, RDate, Code, DDD, the stamp.
ReserveQuery BuildReserveEntryList(int cuSection);
// The view's list: every pending reservation, of every class, whose CuAddr2, CuComp or Tel_Home
// contains the text (wildcards in it keep their meaning), with its delivery date within the limits
// given. Columns: CuComp, CuName, DealDate, Tel_Home, Addr, RDate, Code, the stamp.
ReserveQuery BuildReserveViewList(const QString& text, std::optional<QDate> from, std::optional<QDate> to);

// What the operator entered for a reservation: the customer (for a change, only when one was chosen),
// the phone field's text and the two dates (nullopt stores Null).
struct ReserveEntry
{
    std::optional<ReserveCustomer> customer;
    QString phone;
    std::optional<QDate> dealDate;
    std::optional<QDate> rDate;
};

// Each returns the rows it changed: 1 when done; 0 when the row is no longer a reservation (or the
// table refused the values); -1 when the statement failed. A change, deletion or release is of the
// reservation as listed (`listed`: its code and stamp): when another desk changed or deleted it since,
// nothing is written and ReserveChangedElsewhere comes back.
// When another copy put a new file in the place of the one `db` holds (a carry-over done again),
// ReserveFileReplaced comes back instead of -1.
inline constexpr int ReserveChangedElsewhere = -2;
inline constexpr int ReserveFileReplaced = -3;
int InsertReservation(dao::Database& db, const ReserveEntry& entry);
int UpdateReservation(dao::Database& db, const RowStamp& listed, const ReserveEntry& entry);
int DeleteReservation(dao::Database& db, const RowStamp& listed);
int ReleaseReservation(dao::Database& db, const RowStamp& listed);

// What a window says of a write that came back `result` (not 1): the replaced file, or its own words.
QString ReserveFailureText(int result, const QString& own);

// Whether a reservation a list shows (stamps by code, as both lists keep them) no longer holds what
// the list shows: changed, released or gone. A row that cannot be read counts as unchanged.
bool ListedReservationsChanged(dao::Database& db, const QHash<QString, qint64>& listed);

// The index that brings the pending reservations in delivery-date order without reading the ledger;
// made when the year file lacks it. False when it is missing and could not be made (the lists still
// load).
bool EnsureReserveIndex(dao::Database& db);
