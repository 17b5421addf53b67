// The support service's web pages, opened in the operator's browser after a question, and the
// system-information tool of the about box.
#pragma once

#include <QString>

// The page addresses are installation settings; these are what the operator's settings hold, or
// the shipped addresses when nothing is set.
QString HomePageAddress();
QString RemoteSupportAddress();

void GoHomePage();
void GoRemoteSupport();
void StartSysInfo();
