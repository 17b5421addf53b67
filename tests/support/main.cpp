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
#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tests' folders (and those of the programs they start) lie in memory where the machine has a
    // memory folder: the data files are flushed at every save, and on a disk shared by many tests at
    // once each flush waits for all the others'. A folder the caller chose is kept.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && ::access("/dev/shm", W_OK | X_OK) == 0)
        qputenv("TMPDIR", "/dev/shm");
    ui::Application app(argc, argv);
    ui::Application::setOutOfMemoryNotice(&ShowOutOfMemory);
    ui::installFontSubstitutions();
    ui::installKoreanTranslations(app);
    ui::installDesktopKeys(app);
    InstallEntryRefusalMessage();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
