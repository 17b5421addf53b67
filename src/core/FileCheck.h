// The check run before an operation that rewrites rows across a whole file (balance check, address
// clean-up, carry-over, batch deletion): such an operation would spread a damaged page's garbage
// into every row it rewrites.
#pragma once

#include "core/Global.h"

#include <QString>

// "" when the file is sound. Otherwise the operator's message, which names the file; a damaged file
// is then written no more while the program runs.
QString CheckFileBeforeRewrite(const DbPtr& db);
