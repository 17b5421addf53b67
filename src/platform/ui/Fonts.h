// The one table that maps the fonts the windows and printed forms are laid out in onto the fonts
// installed here (NanumGothicCoding keeps CP949 bytes equal to character columns).
#pragma once

#include <QFont>
#include <QString>

namespace ui {

void installFontSubstitutions();

// The font the working windows are laid out in: "굴림체" 9.75 pt unless a window says otherwise.
QFont formFont(const QString& family = QStringLiteral("굴림체"), double points = 9.75);

} // namespace ui
