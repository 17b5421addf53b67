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

// The work that takes the data folder's files as a whole: a backup, a restore, a carry-over into a
// year file, the start-up making this year's file.
enum class FolderWork { Backup, Restore, CarryOver, StartUp };

// One such piece of work at a time on a data folder, by every desk and every route to the folder: the
// file "Orvane-작업잠금.lock" inside it is locked for as long as the object lives (never waited for)
// and names the work that holds it. Inside, not beside: a backup needs nothing of the folder's
// parent, which may be read-only or another disk. Holders in one process share the one lock, so a
// work's parts may each take it.
class DataFolderWorkLock
{
public:
    enum class State {
        Held,     // this work has the folder
        Busy,     // another piece of work has it: busyWith() says which
        ReadOnly, // this route cannot write the folder: nothing to hold (another route still may)
        Failed    // the lock file cannot be made or locked (refusal() says why)
    };
    DataFolderWorkLock(const QString& dataFolder, FolderWork work);
    ~DataFolderWorkLock();
    DataFolderWorkLock(const DataFolderWorkLock&) = delete;
    DataFolderWorkLock& operator=(const DataFolderWorkLock&) = delete;
    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    bool busy() const { return m_state == State::Busy; }
    // What the holder does; a holder that has not said yet counts as a backup or restore.
    FolderWork busyWith() const { return m_busyWith; }
    // Why it was not taken, for the operator; "" when held.
    QString refusal() const;

private:
    QString m_folder;
    State m_state = State::Failed;
    FolderWork m_busyWith = FolderWork::Backup;
    int m_error = 0; // errno of the failure to make or lock the file
};
QString DataFolderWorkLockName();
QString DataFolderWorkLockPath(const QString& dataFolder);
// What the operator is told when that work holds the folder.
QString FolderBusyMessage(FolderWork holder);

// The journal of a restore's swap inside the data folder (core/RestoreSwap.h).
QString RestoreJournalName();

// Whether the name is one of the files the program's own work keeps in the data folder: the marks of
// running copies, the work lock, the restore's journal. They are never backed up, restored or set aside.
bool IsDataFolderWorkFile(const QString& fileName);
// Whether a running copy of the program still holds the folder. Stale locks are removed on the way.
bool IsDataFolderInUse(const QString& folder);
