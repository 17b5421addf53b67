// The planner's statistics of a file (sqlite_stat1). Without them the engine guesses that a class and
// a period narrow a ledger as well as one counterpart does, and walks a year of a class for one
// customer's lines.
#pragma once

#include "platform/dao/Database.h"

namespace dao {

// Rows sampled from each index when the figures are measured: enough to tell a counterpart from a
// class or a day, and a fraction of a second on the biggest dealer's year.
inline constexpr const char* kAnalysisLimitSql = "PRAGMA analysis_limit = 1000;";

// Measures every table of the file again from a bounded sample of each index, so it costs about as
// much on a big file as on a small one. Only the file's own tables: a file attached through a link
// (the template's postal table) is neither written nor locked. false on failure (the connection's
// lastError()).
bool refreshStatistics(Database& db);

// A program stopped inside a commit that spanned several files leaves "<file>-mj<hex>" beside the
// file, which nothing removes once the journals it speaks for are gone. Removes those beside the file
// that no journal on the disk names any more; a file whose journals are still there is kept, as the
// engine needs it to roll them back.
void removeStaleSuperJournals(const QString& databasePath);

// The file's figures have been measured at least once.
bool hasStatistics(Database& db);

} // namespace dao
