// The one table that maps the fonts the windows and printed forms are laid out in onto the fonts
// installed here (NanumGothicCoding keeps CP949 bytes equal to character columns).
#pragma once

namespace ui {

void installFontSubstitutions();

} // namespace ui
