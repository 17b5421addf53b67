#include "ledger/LedgerQueries.h"

#include "core/Global.h"

float OilStock(const QString& sCode)
{
    bool isCode = false;
    const qlonglong code = sCode.trimmed().toLongLong(&isCode);
    if (!isCode) return 0.0F;
    RsPtr rs = OpenDB(QStringLiteral("SELECT Stock FROM Oil WHERE Code = ?"), true, { code });
    if (!rs || rs->recordCount() == 0) return 0.0F;
    const QVariant stock = rs->value(0);
    if (stock.isNull()) return 0.0F;
    return float(stock.toDouble());
}
