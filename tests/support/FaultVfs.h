// A file layer under the database engine that behaves as the disk would at its worst moments: it can
// end the process at the n-th file event (a file opened, synced or deleted), the way a power cut or a
// kill would, and it can answer writes to chosen files as a full disk does. Installed as the engine's
// default for every connection opened after it, in the process that installs it (a forked child, as
// a rule, since the end it brings is real).
#pragma once

#include <QString>
#include <functional>

namespace faultvfs {

enum class Event { Open, Sync, Delete };

// Installs the layer (once per process); from then on `onEvent` is told of every event, with the file's
// name, and may end the process.
void install();
void setEventHook(std::function<void(Event, const QString& file)> hook);
// Writes to files whose name ends with `suffix` fail as on a full disk once the file would grow past
// `limit` bytes; an empty suffix stops it.
void setDiskFullFor(const QString& suffix, qint64 limit);

// How a run in a child process ended: the work done, the process ended at its file event, the work
// refused or failed, or no child to be had (not forked, or ended other than by exiting).
enum class RunEnd { Finished, Killed, Failed, Lost };

// The work run in a forked child with the layer installed, the child ended (as a kill would end it) at
// its n-th file event; the work returns true when it did what it was asked.
RunEnd runKilledAtEvent(int n, const std::function<bool()>& work);

} // namespace faultvfs
