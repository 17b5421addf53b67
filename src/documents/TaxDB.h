// The tax-invoice register file dbTax.mdb: made empty when it is missing.
#pragma once

bool CreateTaxDB();
