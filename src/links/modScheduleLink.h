// Starts the outside schedule program HVSchedule.exe on the shop's data folder.
#pragma once

#include <QString>

// Finds the schedule program (the application folder first, else its own Quillon setting, which
// is repaired when it names a folder that is gone) and starts it on the data folder.
void ShowSchedule(QString dataFolder);
