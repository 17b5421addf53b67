// Outside programs this process started, each remembered under the window title it shows, so the
// program can later ask one of its own helpers to close; another program's windows are never reached.
#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// Starts the program (an absolute path; the arguments are passed as they are, never through a
// shell) and remembers it under the title while it runs. False when the path is not absolute or
// the program could not be started. The program keeps running when this one ends. It runs in the
// working folder when one is given (the folder must exist), else in this process's.
bool startProgram(const QString& program, const QStringList& arguments, const QString& title,
    const QString& workingFolder = {});

// Asks the program remembered under exactly this title to close (SIGTERM) and returns at once,
// without waiting for it to end. False when no running program bears the title.
bool closeByTitle(const QString& title);

// Whether a program started under this title is still running; it is forgotten once it has ended
// and the event loop has seen the end.
bool isRunning(const QString& title);

} // namespace shell
