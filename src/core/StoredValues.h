// Figures, dates and classes that older or converted year files hold in forms this program never
// writes ('1,200' as text, '2026/12/01', a Null class), brought to the program's own form once, so
// that every window, report and carry-over reads one stored value as one number.
#pragma once

#include "core/Global.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A number column's stored text read as the number it plainly says ("1,200", " -300 ", "12.5"), by
// the one reading of a typed figure: digits with or without thousands commas, a leading minus, a
// decimal part where the column holds fractions. Nothing when the text says no plain number or one
// the column cannot hold; an empty text is Null.
std::optional<QVariant> PlainStoredNumber(const QString& text, bool whole, qint64 min, qint64 max);

// A stored figure as every window and list reads it, whether or not the start-up has put the file in
// form: a number as it is, a text as the start-up would read it ("1,200" is 1200). Nothing for Null
// and for a text that says no plain number.
std::optional<double> StoredFigure(const QVariant& value);

// The same where a window shows or computes with the figure: 0 for Null and for a text that says no
// plain number (the start-up names such a row); a whole-number column's figure rounded half to even.
double StoredNumber(const QVariant& value);
qint64 StoredWhole(const QVariant& value);

// A stored date read as "YYYY-MM-DD": "2026/12/01", "2026.12.01", "20261201", "2026-1-5", a date
// with a midnight time; day and month in either order ("15.01.2026") only when the text is one day
// whichever way it is read. Nothing when no single day is meant ("05.01.2026", "2026-02-30").
std::optional<QString> PlainStoredDate(const QString& text);

// Whether the file has yet to be through the pass below (its header says so, nothing else is read).
bool StoredValuesDue(dao::Database& db);

// The pass over a year file, run inside the caller's transaction with the file's layout upgrade:
// every plain value rewritten in the program's form; the values whose meaning is not plain put on
// record in the file as they were stored and listed in `named` for the operator (a figure or a
// class is taken out of its column, which then holds Null; a date stays); the file marked done
// either way, so it is neither read through nor named again at the next start. False when a
// statement failed (the caller rolls back; db.lastError() tells why).
bool PutStoredValuesInForm(dao::Database& db, QStringList* named);

// Takes off the record the named rows that have been corrected or removed since; reads no other row.
void ForgetChangedUnclearValues(dao::Database& db);

// A condition over a row of Customer: whether the pass took its balance, or a figure of one of its
// ledger rows, out of its column ("0" in a file with nothing on record). Such a customer's balance
// cannot be worked out from the rest.
QString CustomerFigureSetAsideSql(dao::Database& db);

// The box that names the rows the pass left (nothing for an empty list).
void ShowUnclearValues(const QString& path, const QStringList& named);

// The counterparts whose balance and the oils whose stock a year file holds as something other than
// a number ("거래처 7 (한빛상사) 잔액: \"약 1,200\""), or the start-up put aside, read through `schema`
// ("main" or an attached name). Nothing is carried from a file while any is left: they are named instead. Nothing when the
// file could not be read (error set).
std::optional<QStringList> FiguresNotNumbers(dao::Database& db, const QString& schema, dao::Error* error);
