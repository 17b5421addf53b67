// What the core's tests share: the program's shared state put back between tests, and year files and
// tax-invoice registers in the layouts that earlier versions of the program left behind.
#pragma once

#include "core/Global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every shared variable of the program back to its value before start-up, the shared connection
// closed, the short-date format and "today" back to the system's.
void resetSharedState();

// Runs each statement on the file through its own connection; a statement that fails fails the test.
void execOn(const QString& path, const QStringList& statements);

// Re-creates a table from its own column definitions without the dropped columns, with one column
// at another text width; rows and indexes that do not use a dropped column are kept.
void rebuildTable(const QString& path, const QString& table, const QStringList& dropped,
    const QString& resized = {}, int size = 0);

// Older layouts of a year file made from the template: Customer with 16 columns (no sa_number,
// Tel_Home2..4, BaseNoPay) and BNote 100 wide; Charge with 11 columns (no Version); Trade without
// Tax and Tel_Home2..4.
void makeOldYearLayout(const QString& path);

enum class TaxLayout { TenColumns, NoTable };
// A tax-invoice register as an earlier version made it; TenColumns holds two invoices.
void makeTaxRegister(const QString& path, TaxLayout layout);

// The rows of a query, one text per row: values joined by "|", Null shown as "<null>".
QStringList rowsOf(const DbPtr& db, const QString& query);
QStringList rowsOf(const QString& path, const QString& query);
// The column names of `SELECT *` over the table, in order.
QStringList columnsOf(const QString& path, const QString& table);
dao::FieldDef fieldOf(const QString& path, const QString& table, const QString& column);

QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
