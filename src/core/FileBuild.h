// A database file made from another one under a temporary name and put in place by a rename only
// when it is whole: the file of that name always holds what it held before or the complete new file,
// whatever fails and wherever the program stops.
#pragma once

#include "core/Global.h"

#include <QString>
#include <functional>

// The steps of a build, in the order they run; a failure names the step it happened in.
enum class FileBuildStep { Check, Copy, Open, Statements, Compact, Flush, Keep, Rename };

// The operator's word for a step ("복사", "자료 정리", ...).
QString FileBuildStepName(FileBuildStep step);

struct FileBuildResult
{
    bool ok = false;
    FileBuildStep failedStep = FileBuildStep::Check;
    QString file;       // the file the failed step worked on
    QString engineText; // what the database engine or the file system said
    QString keptAs;     // where a file that was replaced has been kept; "" when none was there
};

struct FileBuildOptions
{
    // The changes of the copy, run on it inside one transaction; false stops the build (the
    // connection's lastError() tells why).
    std::function<bool(dao::Database& copy)> statements;
    // Whether a file already at the target is kept under "<name>.<yyyyMMdd-HHmmss>.bak" and replaced;
    // otherwise an existing target fails the check.
    bool keepExisting = false;
    // Whether the copy is rewritten after the statements, so it holds no pages of what they removed.
    bool compact = false;
    // Reads what the copy must know of the file it replaces (only when a database is there), while
    // this build holds that file so nobody writes into it; false stops the build.
    std::function<bool(dao::Database& replaced)> readReplaced;
};

// What a build says when another copy of the program has the file it would replace open.
QString FileOpenElsewhereText();

// Builds `target` from `source` as "<target>.new": a consistent copy, the statements, the compaction,
// flushed to the disk, then renamed onto the target. On failure the target is as it was, byte for
// byte, and no temporary file is left. A target another copy of the program has open is not replaced,
// nor one that appeared while the file was built where there was none.
FileBuildResult BuildFileByRename(const QString& source, const QString& target, const FileBuildOptions& options);

// Tests: a step for which the function answers true fails as if the disk or the engine had refused it.
void SetFileBuildFaultForTests(std::function<bool(FileBuildStep)> fault);
