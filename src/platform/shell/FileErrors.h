// What the file system says, in the operator's words, and writing a file through to the disk: shared
// by every piece of file work (the carry-over's files, the restore, the archiver, the migration).
#pragma once

#include <QString>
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
// Puts the whole file written at `aside` in the place of `path`, replacing what stood there, once its
// data is on the disk; false with errno in `error` when it cannot, the aside then removed.
bool PutAsideInPlace(const QString& aside, const QString& path, int* error = nullptr);
