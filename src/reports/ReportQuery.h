// A report statement put together from fixed pieces, each value bound in the order its "?" appears:
// the text never holds what the operator typed.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct ReportQuery
{
    QString sql;
    QVariantList params;

    void add(const char* piece) { sql += QLatin1String(piece); }
    void add(const char* piece, const QVariant& value)
    {
        sql += QLatin1String(piece);
        params << value;
    }
    // A condition put together apart, its values in their place.
    void add(const ReportQuery& piece)
    {
        sql += piece.sql;
        params += piece.params;
    }
    // The period on one date column; an open side is no condition, so the column's index still serves.
    void bounds(const char* column, const QString& first, const QString& last)
    {
        if (!first.isEmpty()) {
            add(" AND ");
            add(column);
            add(" >= ?", first);
        }
        if (!last.isEmpty()) {
            add(" AND ");
            add(column);
            add(" <= ?", last);
        }
    }
};
