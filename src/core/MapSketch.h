// The handshake with the outside map-sketch editor Sketcher.exe that the customer register and the
// sales entry run from their map buttons: the customer handed over through the settings store
// ("약도"), the editor started, its report awaited, and a changed sketch's file name stored with
// the customer and every ledger row of that customer.
#pragma once

#include "core/Global.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace mapsketch {

// How a finished handshake ended: with the file name stored, with no change (or the editor gone,
// or an error report the window does not wait past), or with a store that failed (told already).
enum class Outcome { Stored, NoChange, Failed };

struct Request
{
    // The connection the window lists its customers from; the change is stored through it.
    DbPtr db;
    // The customer code as the window's code cell holds it.
    QString code;
    // The sketch name handed over; empty optional: the customer row's MapFile.
    std::optional<QString> mapVal;
    // The register keeps waiting past an error report; the sales entry ends its wait there.
    bool endOnErrorReport = false;
    // The window that waits, for stop() and waiting(owner); none: only cancelAll ends the wait early.
    // A window closed meanwhile owns nothing any more (another may come to have its address).
    QPointer<const QObject> owner = nullptr;
};

using Finished = std::function<void(Outcome outcome, const QString& storedName)>;

// Writes the customer's keys (when the code names a customer), clears an earlier editor's report
// that nobody took, starts the editor and waits for its report with a poll that lets every window
// go on working; done runs when the wait ends. The wait lasts until the editor reports, whichever
// process that comes from (an editor started through a launcher, or one already running that takes
// the job, reports from a process of its own), or until the operator stops it. False when the
// editor cannot be started, or its keys cannot be written (a file that cannot be written, a full
// disk: the editor would sketch another customer, or an old answer be taken): the operator has been
// told and nothing waits.
bool start(const Request& request, Finished done);

// Stores the sketch name the editor reported (the settings' customer code and MapVal) with the
// customer and every ledger row of that customer, in one transaction; a failure has been told.
// storedName receives the reported name either way.
Outcome store(const DbPtr& db, QString* storedName);

// Whether a handshake is waiting; with an owner, one of that window's.
bool waiting(const QObject* owner = nullptr);

// The operator stops waiting: that window's handshakes end without a change; a report the editor
// gives later is cleared by the next handshake before it starts.
void stop(const QObject* owner);

// Asks the operator whether to stop waiting for that window's editor, and stops on Yes. The question
// closes by itself when the wait ends meanwhile.
void offerToStop(const QObject* owner);

// Ends every waiting handshake without a change (the program closes).
void cancelAll();

// The time the poll leaves between two looks at the settings.
constexpr int kPollMs = 100;

} // namespace mapsketch
