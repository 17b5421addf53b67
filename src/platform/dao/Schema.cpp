/*
 * Turns a FieldDef into the column text of CREATE TABLE or ALTER TABLE ADD, and reads such text
 * back into a FieldDef. Both directions rest on kTypes, which pairs each type code with a declared
 * SQLite type, a reported size and an optional CHECK range. Text columns are declared as TEXT(n)
 * or TEXT NONEMPTY(n), so fieldFromDeclaration can recover the size and the zero-length flag from
 * the declared type alone. The named constraints "range", "size" and "nonempty" tell which rule
 * refused a value.
 */
#include "platform/dao/Schema.h"

#include <QRegularExpression>

namespace dao {

namespace {

constexpr int kDefaultTextSize = 50; // the old engine's size for a text column created without one

struct TypeInfo {
    int type;
    const char* declared;
    int size;
    const char* range; // CHECK expression with %1 for the quoted column, or nullptr
};

// Integer ranges are checked because SQLite would store any 64-bit value (or a text) where the old
// engine refused it; the declared types are chosen for their SQLite affinity.
const TypeInfo kTypes[] = {
    { TypeBoolean, "BIT", 1, "%1 IN (0,1)" },
    { TypeByte, "BYTE", 1, "%1 BETWEEN 0 AND 255" },
    { TypeInteger, "SMALLINT", 2, "%1 BETWEEN -32768 AND 32767" },
    { TypeLong, "INTEGER", 4, "%1 BETWEEN -2147483648 AND 2147483647" },
    { TypeSingle, "FLOAT", 4, nullptr },
    { TypeDouble, "DOUBLE", 8, nullptr },
    { TypeDate, "DATE", 8, nullptr },
    { TypeText, "TEXT", kDefaultTextSize, nullptr },
    { TypeMemo, "LONGTEXT", 0, nullptr },
    { TypeBigInt, "BIGINT", 8, nullptr },
};

// A linear search of kTypes; a code the table lacks gives nullptr.
const TypeInfo* infoFor(int type)
{
    for (const auto& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

} // namespace

int FieldDef::effectiveSize() const
{
    // A text size of zero or less falls back to 50; other types take the table's size, and a code
    // the table lacks gives 0.
    if (type == TypeText) return size > 0 ? size : kDefaultTextSize;
    const TypeInfo* info = infoFor(type);
    return info ? info->size : 0;
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    // Embedded quotes are doubled, so a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString columnSql(const FieldDef& field)
{
    const QString col = quoteIdentifier(field.name);
    const TypeInfo* info = infoFor(field.type);
    // A code the table lacks is declared as plain TEXT, without the COLLATE or size checks that a
    // real text column gets.
    if (!info) info = infoFor(TypeText);

    QString sql = col + QLatin1Char(' ');
    if (field.type == TypeText) {
        sql += field.allowZeroLength ? QStringLiteral("TEXT(%1)").arg(field.effectiveSize())
                                     : QStringLiteral("TEXT NONEMPTY(%1)").arg(field.effectiveSize());
    } else {
        sql += QLatin1String(info->declared);
    }

    // The text built so far is discarded, so the field's declared type is lost. Its range check is
    // still appended below: a TypeLong field gets INTEGER PRIMARY KEY plus the 32-bit CHECK.
    if (field.autoIncrement) {
        // Only a column declared exactly INTEGER PRIMARY KEY becomes the rowid alias.
        sql = col + QStringLiteral(" INTEGER PRIMARY KEY");
    } else if (field.type == TypeBoolean) {
        // Booleans ignore defaultValue and can never be Null.
        sql += QStringLiteral(" NOT NULL DEFAULT 0");
    } else if (field.defaultValue.isValid() && !field.defaultValue.isNull()) {
        const QVariant& d = field.defaultValue;
        if (d.typeId() == QMetaType::QString) {
            QString text = d.toString();
            text.replace(QLatin1Char('\''), QLatin1String("''"));
            sql += QStringLiteral(" DEFAULT '%1'").arg(text);
        } else {
            // Other defaults are written unquoted, for example 3.5 gives DEFAULT 3.5.
            sql += QStringLiteral(" DEFAULT %1").arg(d.toString());
        }
    }

    if (field.type == TypeText || field.type == TypeMemo) sql += QStringLiteral(" COLLATE NOCASE");
    // The constraint names tell the layer which rule a refused value broke (see Database.cpp).
    if (info->range)
        sql += QStringLiteral(" CONSTRAINT \"range\" CHECK (%1)").arg(QString::fromLatin1(info->range).arg(col));
    if (field.type == TypeText) {
        // length() counts characters, so in a TEXT(10) column an 11-character value is refused
        // under "size".
        sql += QStringLiteral(" CONSTRAINT \"size\" CHECK (length(%1) <= %2)").arg(col).arg(field.effectiveSize());
        if (!field.allowZeroLength) sql += QStringLiteral(" CONSTRAINT \"nonempty\" CHECK (%1 <> '')").arg(col);
    }
    return sql;
}

FieldDef fieldFromDeclaration(const QString& name, const QString& declaredType, const QVariant& defaultValue,
                              bool isRowidAlias)
{
    FieldDef f;
    f.name = name;
    f.autoIncrement = isRowidAlias;
    // Optional letters and spaces, then an optional (n) or (n,m). "TEXT NONEMPTY(20)" gives base
    // "TEXT NONEMPTY" and size 20. A type holding digits, such as VARCHAR2, fails to match and
    // keeps size 0.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(declaredType);
    QString base = m.hasMatch() ? m.captured(1).toUpper() : declaredType.toUpper();
    const int size = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;

    bool nonEmpty = false;
    if (base.endsWith(QLatin1String(" NONEMPTY"))) {
        nonEmpty = true;
        // Nine is the length of " NONEMPTY".
        base.chop(9);
    }

    if (base == QLatin1String("BIT") || base == QLatin1String("BOOLEAN") || base == QLatin1String("YESNO"))
        f.type = TypeBoolean;
    else if (base == QLatin1String("BYTE") || base == QLatin1String("TINYINT"))
        f.type = TypeByte;
    else if (base == QLatin1String("SMALLINT") || base == QLatin1String("SHORT"))
        f.type = TypeInteger;
    else if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("LONG")
             || base == QLatin1String("COUNTER"))
        f.type = TypeLong;
    else if (base == QLatin1String("BIGINT"))
        f.type = TypeBigInt;
    else if (base == QLatin1String("FLOAT") || base == QLatin1String("SINGLE") || base == QLatin1String("REAL"))
        f.type = TypeSingle;
    else if (base == QLatin1String("DOUBLE"))
        f.type = TypeDouble;
    else if (base.startsWith(QLatin1String("DATE")))
        f.type = TypeDate;
    else if (base == QLatin1String("LONGTEXT") || base == QLatin1String("MEMO"))
        f.type = TypeMemo;
    else
        f.type = TypeText;

    // Only text keeps the declared size; other types take their table size, whatever the
    // declaration says.
    f.size = f.type == TypeText ? (size > 0 ? size : kDefaultTextSize) : f.effectiveSize();
    f.allowZeroLength = f.type == TypeText ? !nonEmpty : true;

    if (defaultValue.isValid() && !defaultValue.isNull()) {
        QString d = defaultValue.toString().trimmed();
        // A quoted default loses its quotes and undoubles inner ones: 'it''s' becomes it's.
        // Otherwise "5" is kept as an integer and "1.5" as a double.
        if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\''))) {
            d = d.mid(1, d.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            f.defaultValue = d;
        } else {
            bool ok = false;
            const qlonglong n = d.toLongLong(&ok);
            f.defaultValue = ok ? QVariant(n) : QVariant(d.toDouble());
        }
    }
    return f;
}

} // namespace dao
