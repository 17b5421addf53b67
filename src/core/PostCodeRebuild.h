// The one-time rebuild of the postal-code table in the template from the revised list in
// dbPost.mdb, and the relinking of every year file to the rebuilt table.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

inline QStringList DbList;

// The start-up step: checks whether the rebuild is due and runs it.
void CheckPostCodeUpgrade();
int FindDatabasesWithTable(const QString& folder, const QString& pattern, const QString& tableName);
