// What the file system says, in the operator's words, and the file helpers every piece of file work
// shares (the carry-over's files, the restore, the archiver, the migration, the printed files): writing
// a file through to the disk, putting a whole file in place, moving without replacing, and keeping the
// shop's files to the people of the shop.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The operator's words for a file-system error number: a sentence for the common ones, the number for
// the rare rest (never the system's English text).
QString FileErrorText(int error);

// Writes a file's data (or a folder's entries) to the disk; false with errno in `error` when it cannot.
bool SyncPathToDisk(const QString& path, bool folder, int* error = nullptr);

// Tests: told of each path written through to the disk, after it was; an empty function stops it.
void SetDiskSyncObserverForTests(std::function<void(const QString& path, bool folder)> observer);
// The name a file is written under until it is whole: hidden, beside it in its folder, so that a write
// cut short (a full disk, the program killed) never stands under the file's own name.
QString AsidePath(const QString& path);
// Puts the whole file written at `aside` in the place of `path` once its data is on the disk, and the
// folder's new entry on the disk after it: replacing what stood there, or (Placing::Beside) failing with
// EEXIST when anything has that name, also one that appeared meanwhile. False with errno in `error`
// when it cannot, the aside then removed. `after` is told of each step done (1: the data on the disk,
// 2: renamed, 3: the folder on the disk); tests stop there as a kill would.
enum class Placing { Replace, Beside };
bool PutAsideInPlace(const QString& aside, const QString& path, int* error = nullptr, Placing placing = Placing::Replace,
    const std::function<void(int step)>& after = {});

// A folder as one path whoever names it and by whichever way (a setting, the application folder, a
// link to the folder): absolute, links resolved, no trailing separator.
QString DataFolderPath(const QString& folder);

// Renames `from` to `to` unless something is at `to` already, in one step: a name that appears at
// the target meanwhile makes it fail (EEXIST) rather than be overwritten. Where the file system cannot
// rename so, a hard link does the same (it never replaces either) and the old name is then dropped.
// Where it has no hard links either (FAT, exFAT, many network shares), the target is looked for and
// the file renamed: safe for callers that hold the data folder's work lock or a journal's lock, as no
// copy of the program makes files in the folder meanwhile. 0 when done, else the errno.
int RenameNoReplace(const QString& from, const QString& to);

// The shop's data (its databases, their locks and journals, backups, restored files) is for the people
// of the shop: readable and writable by the owner and by the group the data folder belongs to, by no
// other account, whatever the umask. Given the file's descriptor (or its path) and the data folder; a
// group the owner may not give it to leaves the file to its owner alone. False with errno when the
// mode cannot be set.
bool KeepForShop(int fd, const QString& dataFolder, int* error = nullptr);
bool KeepForShop(const QString& path, const QString& dataFolder, int* error = nullptr);
// The same for a folder the program makes in the data folder (a restore's staging and aside folders).
bool KeepFolderForShop(const QString& folder, const QString& dataFolder);
// The same for the files and folders in a folder whose names match `names` (wildcards; the folder's
// own mode untouched) that an earlier version left open to every account, and for everything in
// such a folder down to `depth` folders below the first (a restore's kept folder): links are not
// followed, a file with other names elsewhere (a hard link) is not the folder's alone and is left,
// pipes and devices are never opened. The group is the data folder's; an empty one is the folder.
void KeepTreeForShop(const QString& folder, const QStringList& names, const QString& dataFolder = {}, int depth = 1);
