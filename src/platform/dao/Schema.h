// Column and table definitions as the old engine exposed them (type code, size, zero-length flag),
// and the one place that turns such a definition into SQLite column text and back.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {

// The engine's type codes; callers pass these numbers.
enum FieldType : int {
    TypeBoolean = 1,
    TypeByte = 2,
    TypeInteger = 3,
    TypeLong = 4,
    TypeSingle = 6,
    TypeDouble = 7,
    TypeDate = 8,
    TypeText = 10,
    TypeMemo = 12,
    // A 64-bit whole number (the later engine's BigInt): sums that a 32-bit column would refuse.
    TypeBigInt = 16,
};

struct FieldDef {
    QString name;
    int type = TypeText;
    int size = 0; // characters for text; 0 = the type's own size
    bool allowZeroLength = true;
    bool autoIncrement = false; // the table's rowid alias: omitted values are generated
    QVariant defaultValue; // none: an added column is Null on existing rows, as the old engine did

    // The size the engine reports for the type when none is given.
    int effectiveSize() const;
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
    bool automatic = false; // made by the engine for a key constraint; cannot be dropped alone
};

struct TableDef {
    QString name;
    bool linked = false;
    QString sourcePath;  // linked tables: the file that holds the rows
    QString sourceTable; // linked tables: the table's name in that file
};

// The column text for CREATE TABLE / ALTER TABLE ADD: declared type, default, range and size checks.
// Every column the program creates goes through here so sizes and ranges are enforced alike.
QString columnSql(const FieldDef& field);

// Reads a column back from SQLite's declared type and default (PRAGMA table_info).
FieldDef fieldFromDeclaration(const QString& name, const QString& declaredType, const QVariant& defaultValue,
                              bool isRowidAlias);

QString quoteIdentifier(const QString& name);

} // namespace dao
