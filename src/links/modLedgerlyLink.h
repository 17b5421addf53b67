// Starts the outside cash-book program Ledgerly.exe on the data folder, after moving the old cash
// book InOutCash.mdb into the program's own database dbLedgerly.mdb once.
#pragma once

#include <QString>
#include <functional>

// Finds the cash-book program (the application folder first, else its own Ledgerly setting, which
// is repaired when it names a folder that is gone), migrates the old cash book when one is named,
// and starts the program on the data folder.
void ShowLedgerly(QString dataFolder, const QString& oldFileName);

// Migrates the old cash book in the folder; an empty folder stands for the application's Dbs
// folder and is written back. True when the program may start: migrated now or before, or nothing
// to migrate; False after a message (also when another press is migrating the same folder). The copy
// and its mark in the new cash book are one transaction, committed before the old file is renamed: a
// run stopped anywhere is finished, or done again without a second copy, at the next call.
bool ConvLedgerly(QString& folder, const QString& oldFileName);

// The points of a migration, in order: both files open under the press's lock, the rows copied, the
// copy committed, the old file renamed, the lock let go.
enum class LedgerlyMigrationStep { Lock, Copy, Commit, Rename, Tidy };
// Tests: told as each point is reached, before its work (a test may end the process there).
void SetLedgerlyMigrationHookForTests(std::function<void(LedgerlyMigrationStep)> hook);
