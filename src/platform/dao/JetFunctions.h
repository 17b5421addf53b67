// SQL functions the old engine had and SQLite lacks, registered on every connection: LIKE with the
// old wildcard rules, and the First/Last aggregates; and contains_any/ends_any, byte-wise tests of
// one text against several columns in a single call, for searches over every row of a table.
#pragma once

#include <QString>

#include <functional>

struct sqlite3;

namespace dao {

void registerJetFunctions(sqlite3* db);

// The old engine's LIKE: "*" any run, "?" one character, "#" one digit, "[..]" a set or range
// ("[!..]" negated); "%" and "_" are plain characters; case does not matter.
bool jetLike(const QString& pattern, const QString& text);

// Runs inside every call the engine makes into these functions, before the function's own work;
// what it throws stands for a failure of that work (memory that runs out). Empty unsets it.
void SetFunctionFaultForTests(std::function<void(const char* name)> fault);

} // namespace dao
