// Each running copy of the program marks the data folder as in use with a lock file of its own, so
// the archiver (which replaces or copies the database files) can wait until every copy has let go.
// A copy that ended without letting go (a crash, a power cut) leaves a lock that the archiver sees
// as stale on the same machine and clears.
#pragma once

#include <QString>

// Takes this copy's lock in the folder (letting go of one held in another folder); true when it is
// held, also when it already was.
bool HoldDataFolder(const QString& folder);
// Whether this copy holds its lock.
bool DataFolderHeld();
// Lets go of the lock; nothing when none is held.
void ReleaseDataFolder();

// The archiver's own lock inside the data folder: one archiver run at a time (core/RestoreSwap.h).
QString ArchiverRunLockName();

// Whether the name is one of the lock files above or the archiver's (they are never backed up or
// restored).
bool IsDataFolderLockName(const QString& fileName);
// Whether a running copy of the program still holds the folder. Stale locks are removed on the way.
bool IsDataFolderInUse(const QString& folder);
