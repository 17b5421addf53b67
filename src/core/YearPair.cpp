#include "core/YearPair.h"

#include "platform/dao/Database.h"

namespace yearpair {

const QString kCarryMarkTable = QStringLiteral("CarryOverMark");

struct PairTable
{
    CodeKind kind;
    const char* table;
    const char* nameColumn;
    const char* markColumn;
};

const PairTable kPairTables[] = {
    { CodeKind::Customer, "Customer", "C_Name", "CustomerCode" },
    { CodeKind::Charge, "Charge", "Name", "ChargeCode" },
    { CodeKind::Oil, "Oil", "Name", "OilCode" },
};

const PairTable& pairTableOf(CodeKind kind)
{
    for (const PairTable& t : kPairTables)
        if (t.kind == kind) return t;
    return kPairTables[0];
}

std::optional<qint64>& pairCodeOf(CodeMarks& marks, CodeKind kind)
{
    switch (kind) {
    case CodeKind::Charge:
        return marks.charge;
    case CodeKind::Oil:
        return marks.oil;
    default:
        return marks.customer;
    }
}

std::optional<qint64> pairOptionalOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

} // namespace yearpair

std::optional<CarriedMark> CarriedFrom(dao::Database& db, const QString& sourceName)
{
    using namespace yearpair;
    if (!db.findTable(kCarryMarkTable)) return std::nullopt;
    const auto rs = db.openSnapshot(QStringLiteral("SELECT CustomerCode, ChargeCode, OilCode FROM \"%1\" "
                                                   "WHERE SourceFile = ? COLLATE NOCASE ORDER BY rowid DESC LIMIT 1")
                                        .arg(kCarryMarkTable),
        { sourceName });
    if (!rs || rs->recordCount() == 0) return std::nullopt;
    CarriedMark mark;
    mark.codes.customer = pairOptionalOf(rs->value(0));
    mark.codes.charge = pairOptionalOf(rs->value(1));
    mark.codes.oil = pairOptionalOf(rs->value(2));
    return mark;
}

bool MarkCarriedFrom(dao::Database& db, const QString& sourceName, const CodeMarks& codes)
{
    using namespace yearpair;
    const auto ok = [&db](int changed) { return changed >= 0 && !db.lastError().isSet(); };
    const auto value = [](const std::optional<qint64>& code) { return code ? QVariant(*code) : QVariant(); };
    return ok(db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (SourceFile TEXT(255) COLLATE NOCASE, "
                                        "CustomerCode INTEGER, ChargeCode INTEGER, OilCode INTEGER)")
                             .arg(kCarryMarkTable)))
        && ok(db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(kCarryMarkTable)))
        && ok(db.execute(QStringLiteral("INSERT INTO \"%1\" (SourceFile, CustomerCode, ChargeCode, OilCode) "
                                        "VALUES (?, ?, ?, ?)")
                             .arg(kCarryMarkTable),
            { sourceName, value(codes.customer), value(codes.charge), value(codes.oil) }));
}

std::optional<CodeMarks> RowCodes(dao::Database& db)
{
    using namespace yearpair;
    CodeMarks codes;
    for (const PairTable& t : kPairTables) {
        const QVariant highest = db.scalar(QStringLiteral("SELECT max(Code) FROM \"%1\"").arg(QLatin1String(t.table)));
        if (db.lastError().isSet()) return std::nullopt;
        pairCodeOf(codes, t.kind) = pairOptionalOf(highest);
    }
    return codes;
}

QString SameRecordCondition(CodeKind kind, const std::optional<CarriedMark>& carried, const QString& older,
    const QString& newer)
{
    using namespace yearpair;
    const PairTable& t = pairTableOf(kind);
    const QString name = QLatin1String(t.nameColumn);
    // Names agree when both are there and read the same but for blanks at either end: two empty names
    // say nothing about the records.
    QString same = QStringLiteral("(trim(ifnull(%1.%3, '')) <> '' AND trim(%1.%3) = trim(%2.%3) COLLATE NOCASE)")
                       .arg(older, newer, name);
    if (carried) {
        CodeMarks codes = carried->codes;
        if (const std::optional<qint64> highest = pairCodeOf(codes, kind))
            same = QStringLiteral("(%1.Code <= %2 OR %3)").arg(newer).arg(*highest).arg(same);
    }
    return same;
}

bool SameRecord(CodeKind kind, const std::optional<CarriedMark>& carried, qint64 code, const QString& olderName,
    const QString& newerName)
{
    if (carried) {
        CodeMarks codes = carried->codes;
        const std::optional<qint64> highest = yearpair::pairCodeOf(codes, kind);
        if (highest && code <= *highest) return true;
    }
    // As the database compares text without regard to case (NOCASE: the basic Latin letters only).
    const auto folded = [](const QString& name) {
        QString f = name.trimmed();
        for (QChar& c : f)
            if (c.unicode() < 128) c = c.toLower();
        return f;
    };
    return !folded(olderName).isEmpty() && folded(olderName) == folded(newerName);
}

std::optional<QList<YearClash>> YearClashes(
    dao::Database& db, const QString& olderSchema, const std::optional<CarriedMark>& carried)
{
    using namespace yearpair;
    QList<YearClash> clashes;
    for (const PairTable& t : kPairTables) {
        const QString table = QLatin1String(t.table);
        const QString balance
            = t.kind == CodeKind::Customer ? QStringLiteral("ifnull(o.TotNoPay, 0)") : QStringLiteral("0");
        const auto rs = db.openSnapshot(
            QStringLiteral("SELECT n.Code, o.%1, n.%1, %2 FROM main.\"%3\" AS n JOIN %4.\"%3\" AS o ON o.Code = n.Code "
                           "WHERE NOT %5 ORDER BY n.Code")
                .arg(QLatin1String(t.nameColumn), balance, table, olderSchema,
                    SameRecordCondition(t.kind, carried, QStringLiteral("o"), QStringLiteral("n"))));
        if (!rs) return std::nullopt;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            YearClash clash;
            clash.kind = t.kind;
            clash.code = rs->value(0).toLongLong();
            clash.olderName = rs->value(1).toString();
            clash.newerName = rs->value(2).toString();
            clash.olderBalance = rs->value(3).toLongLong();
            clashes << clash;
        }
    }
    return clashes;
}

QString YearClashLine(const YearClash& clash, int olderYear, int newerYear)
{
    const QString kind = clash.kind == CodeKind::Oil ? QStringLiteral("석유")
        : clash.kind == CodeKind::Charge            ? QStringLiteral("담당/차량")
                                                    : QStringLiteral("거래처");
    const auto shown = [](const QString& name) { return name.trimmed().isEmpty() ? QStringLiteral("(이름 없음)") : name; };
    return QStringLiteral("%1 %2 : %3년 %4 / %5년 %6")
        .arg(kind)
        .arg(clash.code)
        .arg(olderYear)
        .arg(shown(clash.olderName))
        .arg(newerYear)
        .arg(shown(clash.newerName));
}
