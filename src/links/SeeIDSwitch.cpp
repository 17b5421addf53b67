/*
 * Holds the single process-wide caller ID switch, which emits changed only when its value really
 * changes, and SetCallerIdMenus sets it from the saved setting, opening a visible main window's
 * devices when on.
 */
#include "links/SeeIDSwitch.h"

#include "core/Global.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Forms.h"

SeeIDSwitch& SeeIDSwitch::instance()
{
    static SeeIDSwitch seeIdSwitch;
    return seeIdSwitch;
}

void SeeIDSwitch::setOn(bool on)
{
    // Setting the same value emits nothing.
    if (m_on == on) return;
    m_on = on;
    emit changed(on);
}

void SetCallerIdMenus()
{
    const bool on = settings::value(AppTitle, QStringLiteral("Registration"), QStringLiteral("SeeIDUse"))
        == QStringLiteral("1");
    SeeIDSwitch::instance().setOn(on);
    if (!on) return;
    QWidget* main = ui::Forms::find(QStringLiteral("frmMain"));
    if (main && main->isVisible()) QMetaObject::invokeMethod(main, "OpenSeeID");
}
