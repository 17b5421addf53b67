// The swap that ends a restore, and its recovery. The data folder's current files go into an aside
// folder inside it and the restored files come in from a staging folder inside it too. A journal in
// the folder names every move and is on the disk before the first rename, so a swap cut short (a kill,
// a power cut) is finished or undone the next time the archiver or the program starts: the folder then
// holds one whole set, never a mix. Everything the swap needs lies inside the data folder, on its own
// disk, where every desk finds it by whatever route it reaches the folder. No database of the folder
// may be opened while a journal is pending.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The aside folder of a restore made at that stamp ("yyyyMMdd-HHmmss"): "복구전-<stamp>" inside the
// data folder.
QString RestoreAsideName(const QString& stamp);
// The staging folder of a restore made at that stamp: "복구중-<stamp>" inside the data folder.
QString RestoreStagingPath(const QString& dataFolder, const QString& stamp);
// The journal of the data folder's swap: "Orvane-복구일지" inside it.
QString RestoreJournalPath(const QString& dataFolder);
// Where earlier versions kept them, beside the data folder ("<data folder>.복구일지",
// "<data folder>.복구중-<stamp>"): a swap they left cut short is still finished or undone.
QString OlderRestoreJournalPath(const QString& dataFolder);
QString OlderRestoreStagingPath(const QString& dataFolder, const QString& stamp);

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

// Removes the staging folders that no pending journal needs: what a restore killed while it unpacked
// left behind (inside the folder, or beside it by an earlier version). Only under the data folder's
// work lock (taken here, unless this process already holds it); nothing when other work holds it. Run
// after the recovery.
void RemoveRestoreLeftovers(const QString& dataFolder);

// Start-up's guard before the year file is made or opened: a pending restore is finished or undone
// first (and said), what a killed restore left is removed, and files an earlier version left readable
// by every account are kept for the shop (platform/shell/FileErrors.h); when this year's
// file is missing but a restore's aside folder holds it, the operator is offered to bring it back
// (No: a new year file is made and the kept one stays). False when the program must stop (the
// message has been shown).
bool RecoverRestoreBeforeOpening(const QString& dataFolder, const QString& yearFile, const QString& title);

// Tests: called after each step of a swap with its number (1: the journal is on the disk; then each
// rename in order; then the staging folder's removal; then the journal's). True stops the swap right
// there, as a kill would, without any clean-up.
void SetRestoreSwapStopForTests(std::function<bool(int step)> stop);
