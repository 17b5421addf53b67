// Whether another program of this machine is writing a file in place right now: it holds the file
// open for writing. A program that rewrites its file in place (truncates, then writes) leaves it
// half written between the two; what is read then is not what that program means the file to hold.
#pragma once

#include <QString>
#include <sys/types.h>

namespace shell {

// True when a process other than this one holds the file (by its device and inode, so a name that
// now stands for another file is not confused with it) open for writing. Processes of other users
// that this one may not look into are not seen; neither is a program on another machine.
bool heldForWritingByOthers(dev_t device, ino_t inode);
// The same by the file's name. Where the kernel can say it (a file of this user's on a local disk)
// it is asked; this process must then hold the file open for writing nowhere itself.
bool heldForWritingByOthers(const QString& path);

} // namespace shell
