/*
 * Looks a counterpart up by its Code and gives its trade name, or else its telephone, or else its
 * street address.
 */
#include "reports/FindCustomer.h"

#include "core/Global.h"
#include "core/TextHelpers.h"

QString FindCustomer(const QString& sCode)
{
    bool isNumber = false;
    const qlonglong code = sCode.trimmed().toLongLong(&isNumber);
    if (!isNumber) return {};
    RsPtr rs = OpenDB(QStringLiteral("SELECT C_Name, Tel_Home, Addr2 FROM Customer WHERE Code = ?"), true, { code });
    if (!rs || rs->eof()) return {};
    const QString name = NullToStr(rs->value(QStringLiteral("C_Name")));
    if (!name.isEmpty()) return name;
    const QString tel = NullToStr(rs->value(QStringLiteral("Tel_Home"))).trimmed();
    // A telephone made only of dashes, such as "--", counts as empty, yet a kept number is
    // returned with its dashes.
    if (!QString(tel).remove(QLatin1Char('-')).isEmpty()) return tel;
    return NullToStr(rs->value(QStringLiteral("Addr2")));
}
