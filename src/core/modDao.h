// Column changes for the start-up upgrades (module modDao): add, drop, re-type a column and drop
// the indexes that use it, each reporting its own failures to the operator.
#pragma once

#include "core/Global.h"

void DAO_CloseObj(RsPtr& rs);
void DAO_CloseObj(DbPtr& db);
bool DAO_AddField(const DbPtr& db, const QString& table, const QString& field, int type, int size,
                  bool allowZeroLength, const QString& statement);
bool DAO_DelField(const DbPtr& db, const QString& table, const QString& field);
bool DAO_DelFieldIndex(const DbPtr& db, const QString& table, const QString& field);
bool DAO_EditField(const DbPtr& db, const QString& table, const QString& field, int size, bool allowZeroLength,
                   bool dropIndexes, int type);
