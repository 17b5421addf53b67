// The texts a window hands to a report, taken apart but never evaluated: formulas "name = 'value'",
// a record selection "{Table.Column} = value" and sort fields "+{table.column}".
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace report {

struct Formula
{
    QString name;
    QString value;
};

// "title = '석유 구매/판매량 현황'" -> title, 석유 구매/판매량 현황. The value is quoted with ' or "
// and is taken as it stands between the quotes (an apostrophe inside stays).
std::optional<Formula> parseFormula(const QString& text);

struct Selection
{
    QString table;
    QString column;
    QString op; // one of = <> < > <= >=
    QVariant value; // a number or a text; always bound, never pasted into SQL
};

// "{Customer.Section} = 0", "{Customer.C_Name} <> '홍길동'".
std::optional<Selection> parseSelection(const QString& text);

struct SortField
{
    QString table;
    QString column;
    bool descending = false;
};

// "+{customer.code}" (ascending), "-{customer.c_name}" (descending); no sign is ascending.
std::optional<SortField> parseSortField(const QString& text);

} // namespace report
