// Qt's own texts (standard dialogs, edit menus, print and file dialogs) in Korean, as the rest of
// the program speaks.
#pragma once

class QApplication;

namespace ui {

// Loads Qt's Korean translations when they are installed; without them Qt's texts stay English.
void installKoreanTranslations(QApplication& app);

} // namespace ui
