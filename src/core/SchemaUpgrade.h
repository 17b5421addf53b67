// Brings a year file and the tax-invoice register written by earlier versions up to the current
// layout. Each upgrade is keyed on what the file holds, so it changes a file once.
#pragma once

#include "core/Global.h"

// Brings a year file to this version in one step that completes or changes nothing: the values the
// start-up's pass puts in form (the rest named once, in Korean, by row; none stops the step), then
// the layout (the older Customer layout of 16 columns and Charge layout of 11, the ledger's Tax and
// second telephones, the note's width, the opening balances). A file already there costs a look at
// its header and layout. While another copy writes the file, the step waits for it, with a box that
// can stop the wait. False when the file could not be brought to this version (said, the file as it
// was: read-only, the wait stopped, a full disk): the program does not work on it.
bool UpgradeYearFile(const DbPtr& db);
// The same step with nothing refused in a box: false with why it failed in `failure` (a read-only file
// as dao::ErrFileReadOnly, a wait stopped as the busy error), for a reader that says it its own way
// (the waits and the rows named are shown as above).
bool UpgradeYearFile(const DbPtr& db, dao::Error* failure);
// That failure in the operator's words, as the refusal above gives it.
QString YearFileUpgradeReason(const dao::Error& failure);
// Whether the file has yet to be through that step (its values' mark or its layout); reads the header
// and the layout only, so it may be asked of a read-only connection.
bool YearFileUpgradeDue(const DbPtr& db);
// The tax-invoice register's layout.
void UpgradeSchemas();
bool RecomputeOpeningBalance(const DbPtr& db);

// The register's own records of each invoice from the ledger: which ledger rows it marked (table
// TaxLink: serial, ledger file name, Trade.Code) and how its lines were grouped when it was issued
// (table TaxGroup: serial, grouping), so that a reprint reads as the invoice did. Each is made when
// the register lacks it; false when it could not be.
bool EnsureTaxLinkTable(const DbPtr& tax);

// Measures the file's planner statistics when it has none or its layout has just changed (a read-only
// file is left alone); the start-up runs it on the register and the year file.
void RefreshStatisticsIfDue(const DbPtr& db, bool layoutChanged);
