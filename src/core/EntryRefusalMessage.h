// What every masked and number box of the program says when it refuses what arrived.
#pragma once

// Every masked box then says why a character it has no place for went nowhere, rather than close up
// the digits around it ("1,2" would read 12), and every number box why a pasted text that makes no
// number went nowhere, rather than leave the box as it was for the operator to save. Called once,
// where the program sets up its services.
void InstallEntryRefusalMessage();
