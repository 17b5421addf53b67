// Backups and restores are the archiver's work (Brunzel.EXE, beside the program): this module asks,
// starts it with the task's switch and records that it was started, so the program then closes and
// lets go of its databases. The exit dialog frmMsgBackUp offers a backup whenever the program closes.
#pragma once

#include <QString>
#include <functional>

// Backup modes: 0 hard disk, 1 server, 2 after-sales service; any other mode is taken as 0.
QString BackUpSwitch(long mode);
// Restore modes: 1 restore; any other mode has no switch.
QString RestoreSwitch(long mode);

// Asks (unless silent), closes every window but the one named (none when ""), starts the archiver
// for the backup and returns true; false when the operator says No, when a window refuses to close,
// when the archiver was already started, or when it cannot be started (said in a message).
bool ExecBackUp(long mode, bool silent, const QString& formName);
// The same for a restore; it always asks.
bool ExecRestore(long mode, const QString& formName);
// The exit dialog: true when the program may close.
bool ExecBackUpAuto(const QString& formName);

// Backups an earlier version left readable by every account hold the whole shop: from now on they
// are the shop's alone, in the program's backup folder and the server's.
void KeepBackUpsForShop();

// Whether the archiver knows a server folder it can use (Backup\서버\경로); when none is set, or the
// one set is gone or lies in the data or program folder, the operator is told and picks one, until
// one can be used; it is kept. False when the operator picks none.
bool EnsureServerBackUpFolder();
// Tests: stands in for the folder dialog (given the folder it opens on; "" for a cancel); an empty
// function puts the dialog back.
using ServerFolderChooser = std::function<QString(const QString& start)>;
void SetServerFolderChooserForTests(ServerFolderChooser chooser);

// What closes the program's windows before the archiver starts (the main window's own closing, one
// child after another); when it answers false, a window stayed open and no archiver is started, as
// it would only wait for a program that stays open.
void SetBeforeArchiverStarts(std::function<bool()> closeWindows);

// Whether the archiver has been started (the program is closing for it).
bool IsExitForBackUp();

// Tests: back to the state of a program just started.
void ResetExitForBackUpForTests();
