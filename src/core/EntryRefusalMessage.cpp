/*
 * Every refused entry, whatever the box, gets the one message asking for digits only.
 */
#include "core/EntryRefusalMessage.h"

#include "core/EntryLimits.h"
#include "core/Global.h"
#include "platform/ui/EntryRefusal.h"
#include "platform/ui/MessageService.h"

void InstallEntryRefusalMessage()
{
    ui::setEntryRefusalHandler([](QLineEdit*) { ui::showMessage(MsgNotANumber, AppTitle); });
}
