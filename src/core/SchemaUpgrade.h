// Brings a year file and the tax-invoice register written by earlier versions up to the current
// layout. Each upgrade is keyed on what the file holds, so it changes a file once.
#pragma once

#include "core/Global.h"

// The older Customer layout (16 columns) and Charge layout (11 columns); false when an upgrade
// that was due failed (the file is left as it was and the operator has been told).
bool UpgradeCustomerLayout();
bool UpgradeChargeLayout();
void UpgradeSchemas();
void UpgradeCustomerBalance();
bool RecomputeOpeningBalance(const DbPtr& db);

// The register's own record of which ledger rows each invoice from the ledger marked (table TaxLink:
// serial, ledger file name, Trade.Code), made when the register lacks it; false when it could not be.
bool EnsureTaxLinkTable(const DbPtr& tax);

// Measures the file's planner statistics when it has none or its layout has just changed (a read-only
// file is left alone); the start-up runs it on the register and the year file.
void RefreshStatisticsIfDue(const DbPtr& db, bool layoutChanged);
