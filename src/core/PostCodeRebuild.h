// The one-time rebuild of the postal-code table in the template from the revised list in
// dbPost.mdb, and the relinking of every year file to the rebuilt table.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

inline QStringList DbList;

// The start-up step: checks whether the rebuild is due and runs it.
void CheckPostCodeUpgrade();
// Lists in DbList the files that hold a local table of that name. A matching file that is a
// database but could not be read (another copy holds it) goes to `unread`, when given.
int FindDatabasesWithTable(const QString& folder, const QString& pattern, const QString& tableName,
                           QStringList* unread = nullptr);
