// What every register's store answers for a write: whether it was done, the record it wrote, and
// otherwise the operator's message naming the step that failed.
#pragma once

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
