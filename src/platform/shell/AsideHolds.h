// The hidden files (AsidePath) that jobs write before putting them in place, held open and locked
// while a job of this or another copy of the program writes them, so that what a killed job left
// behind can be told apart from a live job's file and removed.
#pragma once

#include <QString>

// Creates the aside file (only when it does not exist yet, when fresh) or takes the one standing
// there, and holds it until ReleaseAside. Held by this copy already, it stays held (fresh refuses
// it). False with errno in `error` when it cannot: EEXIST for a fresh name taken, EBUSY when
// another job holds it.
bool HoldAside(const QString& aside, bool fresh, int* error = nullptr);

// Lets go of an aside file, whether it was put in place, removed or is still there.
void ReleaseAside(const QString& aside);

// Removes from folder the hidden aside files of files named "*<suffix>" that no job of any copy
// holds: those a job left when it was killed or its machine stopped. Only files that hold what the
// program writes there are touched: nothing, or text beginning with `head`. The number removed.
int RemoveLeftoverAsides(const QString& folder, const QString& suffix, const QByteArray& head);
