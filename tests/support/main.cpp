// Test runner: widgets are real, so a QApplication must exist; without a display the tests use
// the offscreen platform (test discovery at build time runs without the test environment).
#include "core/EntryRefusalMessage.h"
#include "core/ModCommon.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesktopKeys.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Translations.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    ui::Application::setOutOfMemoryNotice(&ShowOutOfMemory);
    ui::installFontSubstitutions();
    ui::installKoreanTranslations(app);
    ui::installDesktopKeys(app);
    InstallEntryRefusalMessage();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
