/*
 * Looks up a counterpart by its code on a given connection and gives the first usable field of its
 * name, home telephone and second address, using the same code parsing that callers use.
 */
#include "customers/FindCustomer.h"

#include "core/TextHelpers.h"
#include "platform/dao/Recordset.h"

namespace {

bool blankPhone(const QString& phone)
{
    // Blanks between the dashes count as nothing too: a number of blanks and dashes only is no number.
    return WithoutDashes(phone).trimmed().isEmpty();
}

} // namespace

std::optional<qint64> CounterpartCode(const QString& sCode)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 42 " reads as 42, while "4x" or an empty text fails to
    // parse and gives nullopt.
    const qint64 code = sCode.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return code;
}

QString FindCustomerOn(const DbPtr& db, const QString& sCode)
{
    const std::optional<qint64> code = CounterpartCode(sCode);
    // A code that is not a number, or a missing connection, gives an empty result without
    // querying.
    if (!code || !db) return QString();
    RsPtr rs = OpenDBOn(QStringLiteral("SELECT C_Name, Tel_Home, Addr2 FROM Customer WHERE Code = ?"), db, { *code });
    if (!rs || rs->eof()) return QString();
    const QString name = rs->value(0).toString();
    if (!name.isEmpty()) return name;
    const QString phone = rs->value(1).toString();
    if (!blankPhone(phone)) return phone.trimmed();
    return rs->value(2).toString();
}
