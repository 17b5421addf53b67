// The program takes no arguments: everything it needs is found beside it.
#include "core/Global.h"
#include "core/Startup.h"
#include "platform/ui/Fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    ui::installFontSubstitutions();
    Main();
    return app.exec();
}
