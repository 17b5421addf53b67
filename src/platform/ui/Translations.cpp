#include "platform/ui/Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void installKoreanTranslations(QApplication& app)
{
    // Only Qt's texts: number and date formats stay the program's own.
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    auto* translator = new QTranslator(&app);
    if (translator->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

} // namespace ui
