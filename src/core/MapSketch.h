// The handshake with the outside map-sketch editor Sketcher.exe that the customer register and the
// sales entry run from their map buttons: the customer handed over through the settings store
// ("약도"), the editor started, its report awaited, and a changed sketch's file name stored with
// the customer and every ledger row of that customer.
#pragma once

#include "core/Global.h"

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
};

using Finished = std::function<void(Outcome outcome, const QString& storedName)>;

// Writes the customer's keys (when the code names a customer), starts the editor and waits for its
// report with a poll that lets every window go on working; done runs when the wait ends. False
// when the editor cannot be started: the operator has been told and nothing waits.
bool start(const Request& request, Finished done);

// Stores the sketch name the editor reported (the settings' customer code and MapVal) with the
// customer and every ledger row of that customer, in one transaction; a failure has been told.
// storedName receives the reported name either way.
Outcome store(const DbPtr& db, QString* storedName);

// Whether a handshake is waiting.
bool waiting();

// Ends every waiting handshake without a change (the program closes).
void cancelAll();

// The time the poll leaves between two looks at the settings, and how long it goes on after no
// editor of ours runs any more.
constexpr int kPollMs = 100;
constexpr int kGoneGraceMs = 2000;

} // namespace mapsketch
