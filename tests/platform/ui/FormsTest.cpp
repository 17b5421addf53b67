/*
 * Exercises ui::Forms, which keeps one instance of each window class and knows it by its object
 * name: the class name, or what a static windowName() returns. get builds a window on its first
 * call and returns that same window after that. unload closes the window and reports whether the
 * close was accepted, and the window is deleted later through a posted deferred delete. A close or
 * delete made elsewhere also drops the window. unloadAll and destroyAll act on every loaded
 * window. The checks that loaded() is empty rely on no window being loaded when a test starts.
 */
#include "platform/ui/Forms.h"

#include "platform/ui/ModalRunner.h"
#include "support/TestHarness.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace forms_test {

namespace testwindows {

class frmAlpha : public QWidget
{
    Q_OBJECT
public:
    frmAlpha() { ++created; }
    // Counts every construction, so a test can show that repeated get calls build only one window;
    // being static, it also counts windows built by earlier tests.
    static inline int created = 0;
};

class frmBeta : public QWidget
{
    Q_OBJECT
};

// A window whose close can be refused, as the original's QueryUnload could cancel an unload.
class frmGuarded : public QWidget
{
    Q_OBJECT
public:
    // closeEvent accepts only when this is true, so the first close or unload of this window is
    // refused.
    bool allowClose = false;

protected:
    void closeEvent(QCloseEvent* event) override { event->setAccepted(allowClose); }
};

// A window whose name is not a C++ class name.
class frmMemo : public QWidget
{
    Q_OBJECT
public:
    // Forms registers and reports this name in place of the class name, and find looks the window
    // up by it.
    static QString windowName() { return QStringLiteral("frm메모장"); }
};

class frmAsk : public QDialog
{
    Q_OBJECT
};

} // namespace testwindows

namespace {

using namespace testwindows;
using ui::Forms;

// Unloaded windows are only deleted once the posted deferred deletes run; sending them here lets a
// QPointer check see the deletion.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Forms, OneInstancePerWindowKnownByItsName)
{
    const int before = frmAlpha::created;
    EXPECT_FALSE(Forms::isLoaded<frmAlpha>());
    frmAlpha* first = Forms::get<frmAlpha>();
    EXPECT_EQ(Forms::get<frmAlpha>(), first);
    EXPECT_EQ(frmAlpha::created, before + 1);
    EXPECT_EQ(first->objectName(), QStringLiteral("frmAlpha"));
    EXPECT_TRUE(Forms::isLoaded<frmAlpha>());

    Forms::get<frmMemo>();
    Forms::get<frmBeta>();
    // The lookup ignores case: "FRMALPHA" finds the window named frmAlpha.
    EXPECT_EQ(Forms::find(QStringLiteral("FRMALPHA")), first);
    EXPECT_EQ(Forms::find(QStringLiteral("frm메모장")), Forms::get<frmMemo>());
    EXPECT_EQ(Forms::find(QStringLiteral("frmGamma")), nullptr);
    // Names are listed in the order the windows were first loaded.
    EXPECT_EQ(Forms::loaded(),
        QStringList({ QStringLiteral("frmAlpha"), QStringLiteral("frm메모장"), QStringLiteral("frmBeta") }));
}

TEST(Forms, UnloadedWindowIsBuiltAfreshNextTime)
{
    QPointer<frmAlpha> first = Forms::get<frmAlpha>();
    first->show();
    EXPECT_TRUE(Forms::unload<frmAlpha>());
    EXPECT_FALSE(Forms::isLoaded<frmAlpha>());
    EXPECT_FALSE(first->isVisible());
    // Unloading a window that is not loaded does nothing and still returns true.
    EXPECT_TRUE(Forms::unload<frmAlpha>()); // not loaded: nothing to do

    frmAlpha* second = Forms::get<frmAlpha>();
    EXPECT_NE(second, first.data());
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(Forms::find(QStringLiteral("frmAlpha")), second);
}

TEST(Forms, WindowClosedOrDeletedElsewhereDropsOut)
{
    frmAlpha* alpha = Forms::get<frmAlpha>();
    alpha->show();
    // A close the window itself accepts drops it from Forms without any call to unload.
    EXPECT_TRUE(alpha->close()); // the title bar's close, or the window's own exit button
    EXPECT_FALSE(Forms::isLoaded<frmAlpha>());

    delete Forms::get<frmBeta>();
    EXPECT_FALSE(Forms::isLoaded<frmBeta>());
    EXPECT_TRUE(Forms::loaded().isEmpty());
}

TEST(Forms, RefusedCloseKeepsTheWindowLoaded)
{
    frmGuarded* guarded = Forms::get<frmGuarded>();
    guarded->show();
    EXPECT_FALSE(Forms::unload<frmGuarded>());
    EXPECT_FALSE(guarded->close());
    EXPECT_TRUE(Forms::isLoaded<frmGuarded>());
    EXPECT_TRUE(guarded->isVisible());

    guarded->allowClose = true;
    EXPECT_TRUE(Forms::unload<frmGuarded>());
    EXPECT_FALSE(Forms::isLoaded<frmGuarded>());
}

TEST(Forms, UnloadingAnMdiChildClosesItsSubWindow)
{
    QMdiArea area;
    // addSubWindow wraps the form in a frame, and unloading the form must also close that frame,
    // or an empty frame would stay in the area.
    QMdiSubWindow* frame = area.addSubWindow(Forms::get<frmAlpha>());
    QPointer<QMdiSubWindow> frameAlive(frame);
    area.show();
    frame->show();

    EXPECT_TRUE(Forms::unload<frmAlpha>());
    EXPECT_FALSE(Forms::isLoaded<frmAlpha>());
    flushDeletes();
    EXPECT_TRUE(frameAlive.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST(Forms, DialogThatFinishesStaysLoadedOneThatClosesIsUnloaded)
{
    frmAsk* ask = Forms::get<frmAsk>();
    {
        // Escape finishes the dialog as Rejected and only hides it, so it stays loaded.
        ModalScript escape([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        EXPECT_EQ(ui::runModal(ask), QDialog::Rejected);
    }
    EXPECT_EQ(Forms::find(QStringLiteral("frmAsk")), ask);
    {
        // A close() also returns Rejected, but it goes through the close event and unloads the
        // dialog.
        ModalScript titleBarClose([](QDialog* dialog) { dialog->close(); });
        EXPECT_EQ(ui::runModal(ask), QDialog::Rejected);
    }
    EXPECT_FALSE(Forms::isLoaded<frmAsk>());
}

TEST(Forms, UnloadAllGoesLatestFirstAndReportsARefusal)
{
    QStringList closedOrder;
    frmAlpha* alpha = Forms::get<frmAlpha>();
    frmBeta* beta = Forms::get<frmBeta>();
    frmGuarded* guarded = Forms::get<frmGuarded>();
    for (QWidget* window : { static_cast<QWidget*>(alpha), static_cast<QWidget*>(beta) })
        QObject::connect(window, &QObject::destroyed,
            [&closedOrder, name = window->objectName()] { closedOrder << name; });
    // Windows are closed latest first. frmGuarded refuses, so the call returns false, yet frmBeta
    // and then frmAlpha are still unloaded.
    EXPECT_FALSE(Forms::unloadAll());
    EXPECT_EQ(Forms::loaded(), QStringList({ QStringLiteral("frmGuarded") }));
    flushDeletes();
    EXPECT_EQ(closedOrder, QStringList({ QStringLiteral("frmBeta"), QStringLiteral("frmAlpha") }));

    guarded->allowClose = true;
    EXPECT_TRUE(Forms::unloadAll());
    EXPECT_TRUE(Forms::loaded().isEmpty());
}

TEST(Forms, DestroyAllDeletesWithoutAsking)
{
    QPointer<frmGuarded> guarded = Forms::get<frmGuarded>();
    // Even a window whose close event refuses is deleted.
    Forms::destroyAll();
    EXPECT_TRUE(guarded.isNull());
    EXPECT_TRUE(Forms::loaded().isEmpty());
}

} // namespace

} // namespace forms_test

#include "FormsTest.moc"
