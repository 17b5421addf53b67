// Figures, dates and classes that older or converted year files hold in forms this program never
// writes ('1,200' as text, '2026/12/01', a Null class), brought to the program's own form once, so
// that every window, report and carry-over reads one stored value as one number.
#pragma once

#include "core/Global.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A number column's stored text read as the number it plainly says ("1,200", " -300 ", "12.5"):
// digits with or without thousands commas, a sign, a decimal part where the column holds fractions.
// Nothing when the text says no plain number or one the column cannot hold; an empty text is Null.
std::optional<QVariant> PlainStoredNumber(const QString& text, bool whole, qint64 min, qint64 max);

// How a file writes its day/month/year dates: month first unless the file itself shows otherwise.
enum class SlashDateOrder { MonthFirst, DayFirst, Unknown };

// A stored date read as "YYYY-MM-DD": "2026/12/01", "2026.12.01", "20261201", "2026-1-5", a date
// with a midnight time, and "12/01/2026" in the file's order. Nothing when no single day is meant.
std::optional<QString> PlainStoredDate(const QString& text, SlashDateOrder order);

// The start-up's pass over the year file: every plain value rewritten in the program's form, in one
// transaction with the file's mark that it is done, so a file that needs nothing costs one read of
// the header. Rows whose meaning is not plain are left as they are and named to the operator (the
// mark is then not set: the file is looked at again at the next start). False when the pass failed
// and the file was left as it was (the operator has been told).
bool UpgradeStoredValues(const DbPtr& db);

// The counterparts whose balance and the oils whose stock a year file holds as something other than
// a number ("거래처 7 (한빛상사) 잔액: \"약 1,200\""), read through `schema` ("main" or an attached
// name). Nothing is carried from a file while any is left: they are named instead. Nothing when the
// file could not be read (error set).
std::optional<QStringList> FiguresNotNumbers(dao::Database& db, const QString& schema, dao::Error* error);
