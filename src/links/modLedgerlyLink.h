// Starts the outside cash-book program Ledgerly.exe on the data folder, after moving the old cash
// book InOutCash.mdb into the program's own database dbLedgerly.mdb once.
#pragma once

#include <QString>

// Finds the cash-book program (the application folder first, else its own Ledgerly setting, which
// is repaired when it names a folder that is gone), migrates the old cash book when one is named,
// and starts the program on the data folder.
void ShowLedgerly(QString dataFolder, const QString& oldFileName);

// Migrates the old cash book in the folder; an empty folder stands for the application's Dbs
// folder and is written back. True when the program may start: migrated now or before, or nothing
// to migrate; False after a message. The whole copy is one transaction: it lands once or not at all.
bool ConvLedgerly(QString& folder, const QString& oldFileName);
