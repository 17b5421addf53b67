// The archiver's work on the data folder, apart from its windows: a backup into one zip file and a
// restore from one. Both run only after every copy of the program has let go of the folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace archiver {

struct JobResult
{
    bool ok = false;
    bool cancelled = false; // the operator said no: nothing was done
    QString file;    // the zip made, or the folder the replaced files were kept in
    QString message; // for the operator: what was done, or why nothing was
};

// The name of a backup made at that time: "Orvane-<yyyyMMdd-HHmmss>.zip", with "-AS" before the
// extension for the after-sales service.
QString BackupFileName(const QDateTime& when, bool afterSales);

// Puts the data folder's files (not its subfolders nor the program's own work files) into a new zip in
// the target folder. Each database is read inside a read transaction, so it is one consistent state.
// The zip is written under a temporary name, read back with its checksums, written through to the disk
// and only then renamed (and the folder written through); on failure no file of either name is left,
// and the temporary files of a backup cut short earlier are removed. A restore cut short is finished
// or undone first. A folder whose files changed while they were read (another route's restore, which
// a route that cannot lock does not keep out), or that holds a restore's journal, is not backed up.
JobResult Backup(const QString& dataFolder, const QString& targetFolder, bool afterSales,
                 const QDateTime& when = QDateTime::currentDateTime());

// Replaces the data folder's files with those of the zip. Every entry must be a plain file of a plain
// name and known size, one of them a year file, and all of them must fit on the folder's disk. The
// entries are extracted into a staging folder inside the data folder, none past its declared size,
// and checked (checksums; databases with quick_check) before anything is touched; current files the zip lacks are named and
// the operator asked (default No); then the current files go to "복구전-<yyyyMMdd-HHmmss>" inside the
// data folder and the restored ones are renamed in, under a journal (core/RestoreSwap.h). Any failure
// puts the current files back. A restore cut short earlier is finished or undone first, and what it
// left unpacked is removed.
JobResult Restore(const QString& dataFolder, const QString& zipPath,
                  const QDateTime& when = QDateTime::currentDateTime());

// Tests: called after each step of a backup with its number (1: the databases are held; 2: the zip is
// written under its temporary name; 3: read back; 4: on the disk; 5: renamed; 6: the folder on the
// disk). An empty function stops it.
void SetBackupStepForTests(std::function<void(int step)> step);

// Whether a zip entry's name is a plain file name that can be restored as it stands.
bool IsPlainEntryName(const QString& name);

} // namespace archiver
