// SQL functions the old engine had and SQLite lacks, registered on every connection: LIKE with the
// old wildcard rules, and the First/Last aggregates; and contains_any/ends_any, byte-wise tests of
// one text against several columns in a single call, for searches over every row of a table.
#pragma once

#include <QString>

struct sqlite3;

namespace dao {

void registerJetFunctions(sqlite3* db);

// The old engine's LIKE: "*" any run, "?" one character, "#" one digit, "[..]" a set or range
// ("[!..]" negated); "%" and "_" are plain characters; case does not matter.
bool jetLike(const QString& pattern, const QString& text);

} // namespace dao
