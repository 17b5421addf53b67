/*
 * Maps the window and form font families onto installed Nanum faces through Qt's substitution
 * table, and builds fonts by family and fractional point size.
 */
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QStringList>

namespace ui {

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("굴림체"), QStringList { QStringLiteral("NanumGothicCoding") });
    QFont::insertSubstitutions(QStringLiteral("돋움체"), QStringList { QStringLiteral("NanumGothicCoding") });
    QFont::insertSubstitutions(QStringLiteral("굴림"), QStringList { QStringLiteral("NanumGothic") });
    QFont::insertSubstitutions(QStringLiteral("돋움"), QStringList { QStringLiteral("NanumGothic") });
}

QFont formFont(const QString& family, double points)
{
    QFont font(family);
    // The fractional size keeps 9.75 as it is, where an integer point size would lose the quarter.
    font.setPointSizeF(points);
    return font;
}

} // namespace ui
