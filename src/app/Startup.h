// The program's start: paths, the year file (made from the template when missing), the shop
// options, the tax-invoice register, the schema upgrades and the one-time postal rebuild.
#pragma once

#include <QString>

// A fixed name for a shop that has not entered its own record yet; it names no real firm.
inline const QString DefaultCompanyName = QStringLiteral("(상호 미등록)");

void InitPathsAndYearDB();
// How the program waits for other copies of itself: the hourglass while a statement waits a moment,
// and a box that says so, and can be stopped, while a write waits for another desk's long read.
void InstallDatabaseWaits();
// Start-up up to the log-in: every failure that stops the program ends it through EndProgram.
void StartUp(const QString& appPath);
// The whole start: StartUp, the log-in, the start-up notice, the main window.
void Main();
