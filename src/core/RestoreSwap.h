// The swap that ends a restore, and its recovery. The data folder's current files go into an aside
// folder inside it and the restored files come in from a staging folder beside it. A journal beside
// the data folder names every move and is on the disk before the first rename, so a swap cut short
// (a kill, a power cut) is finished or undone the next time the archiver or the program starts:
// the folder then holds one whole set, never a mix. No database of the folder may be opened while a
// journal is pending.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The data folder as one path whoever names it and by whichever way (the archiver from its setting,
// the program from its application folder, a link to the folder): absolute, links resolved, no
// trailing separator. Its siblings and the run lock are named from it, so one folder has one of each.
QString DataFolderPath(const QString& dataFolder);

// The aside folder of a restore made at that stamp ("yyyyMMdd-HHmmss"): "복구전-<stamp>" inside the
// data folder.
QString RestoreAsideName(const QString& stamp);
// The staging folder of a restore made at that stamp: "<data folder>.복구중-<stamp>" beside it.
QString RestoreStagingPath(const QString& dataFolder, const QString& stamp);
// The journal of the data folder's swap: "<data folder>.복구일지" beside it.
QString RestoreJournalPath(const QString& dataFolder);

struct RestoreSwapPlan
{
    QString dataFolder;   // the folder whose files are replaced
    QString staging;      // the folder the restored files come from; removed when the swap is over
    QString aside;        // the folder inside the data folder the current files are kept in
    QStringList current;  // the data folder's files that go aside
    QStringList restored; // the staging folder's files that come in
};

struct RestoreSwapResult
{
    bool ok = false;
    // The swap stopped half-way and was not undone: its journal stays, and the next start of the
    // archiver or the program settles it (the staging folder must stay too).
    bool pending = false;
    QString message; // why the swap did not happen
};

// Writes the journal, checks that no copy of the program has taken the folder meanwhile, and moves
// the files. A rename that fails puts every file back where it was. The journal stays locked while
// the swap runs, so a recovery started meanwhile sees the swap as busy, not as interrupted.
RestoreSwapResult SwapRestoredFiles(const RestoreSwapPlan& plan);

enum class RestoreRecoveryOutcome {
    None,     // no journal pending
    Finished, // the restored set is in the folder, the old one in the aside folder
    Undone,   // the old set is back in the folder
    Busy,     // the archiver is swapping right now
    Stuck     // neither set could be made whole: the journal stays and the message says where the files are
};

struct RestoreRecovery
{
    RestoreRecoveryOutcome outcome = RestoreRecoveryOutcome::None;
    QString message; // for the operator; "" when nothing was pending

    // The folder may be read and replaced now: nothing was pending, or it was finished or undone.
    bool settled() const
    {
        return outcome == RestoreRecoveryOutcome::None || outcome == RestoreRecoveryOutcome::Finished
            || outcome == RestoreRecoveryOutcome::Undone;
    }
};

// Finishes a swap the journal says was cut short (every restored file still at hand), or else undoes
// it; then removes the staging folder and the journal.
RestoreRecovery RecoverInterruptedRestore(const QString& dataFolder);

// Renames `from` to `to` unless something is at `to` already, in one step: a name that appears at
// the target meanwhile makes it fail (EEXIST) rather than be overwritten. Where the file system cannot
// rename so, a hard link does the same (it never replaces either) and the old name is then dropped.
// Where it has no hard links either (FAT, exFAT, many network shares), the target is looked for and
// the file renamed: safe for callers that hold the run lock or a journal's lock, as no copy of the
// program makes files in the folder meanwhile. 0 when done, else the errno.
int RenameNoReplace(const QString& from, const QString& to);

// One archiver run at a time on a data folder: the lock file "Orvane-작업잠금.lock" inside it is
// locked for as long as the object lives (never waited for: held() says whether it was taken).
// Inside, not beside: a backup needs nothing of the folder's parent, which may be read-only. Holders
// in one process share the one lock, so a run's parts may each take it.
class ArchiverRunLock
{
public:
    explicit ArchiverRunLock(const QString& dataFolder);
    ~ArchiverRunLock();
    ArchiverRunLock(const ArchiverRunLock&) = delete;
    ArchiverRunLock& operator=(const ArchiverRunLock&) = delete;
    bool held() const { return m_held; }
    // Why it was not taken, for the operator: another run holds it, or the file cannot be made or
    // locked (and why). "" when held.
    QString refusal() const;

private:
    QString m_folder;
    bool m_held = false;
    int m_error = 0; // errno of the failure to make or lock the file; 0 when another run holds it
};
QString ArchiverRunLockPath(const QString& dataFolder);
// What the operator is told when another run holds the lock.
QString ArchiverBusyMessage();

// Removes the staging folders beside the data folder that no pending journal needs: what a restore
// killed while it unpacked left behind. Only under the run lock (taken here, unless this process
// already holds it); nothing when another run holds it. Run after the recovery.
void RemoveRestoreLeftovers(const QString& dataFolder);

// Start-up's guard before the year file is made or opened: a pending restore is finished or undone
// first (and said), and what a killed restore left beside the folder is removed; when this year's
// file is missing but a restore's aside folder holds it, the operator is offered to bring it back
// (No: a new year file is made and the kept one stays). False when the program must stop (the
// message has been shown).
bool RecoverRestoreBeforeOpening(const QString& dataFolder, const QString& yearFile, const QString& title);

// Tests: called after each step of a swap with its number (1: the journal is on the disk; then each
// rename in order; then the staging folder's removal; then the journal's). True stops the swap right
// there, as a kill would, without any clean-up.
void SetRestoreSwapStopForTests(std::function<bool(int step)> stop);
