// The program takes no arguments: everything it needs is found beside it.
#include "core/Global.h"
#include "core/EntryRefusalMessage.h"
#include "core/ModCommon.h"
#include "app/Startup.h"
#include "platform/shell/BigBlocks.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Translations.h"

#include <QApplication>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    // Whatever this process makes (the engine's own journals among it) is none of other accounts' business.
    ::umask(::umask(0) | S_IRWXO);
    shell::setUpHeap();
    ui::Application app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    ui::Application::setOutOfMemoryNotice(&ShowOutOfMemory);
    ui::installFontSubstitutions();
    ui::installKoreanTranslations(app);
    ui::installDesktopKeys(app);
    InstallEntryRefusalMessage();
    Main();
    return app.exec();
}
