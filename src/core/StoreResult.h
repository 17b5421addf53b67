// What every register's store answers for a write: whether it was done, the record it wrote, and
// otherwise the operator's message naming the step that failed.
#pragma once

#include "platform/dao/DaoError.h"

#include <QString>
#include <QtGlobal>

struct StoreResult
{
    bool ok = false;
    qint32 code = 0; // the record written (a save or quick-add) or changed
    QString error; // the operator's message when !ok: names the step that failed
    // Refused because another desk changed or deleted the record since the window read it: the
    // window shows what is stored again.
    bool changedElsewhere = false;
};

// A write that failed at that step: "<step> 중 오류가 발생했습니다." and what the engine said, if anything.
inline StoreResult StepFailure(const QString& step, const dao::Error& error)
{
    StoreResult result;
    result.error = step + QStringLiteral(" 중 오류가 발생했습니다.");
    if (error.isSet()) result.error += QStringLiteral("\r\n") + error.description;
    return result;
}
