// The program's one main window: a multiple-document frame whose menus and toolbar open every other
// window, with the tiled background, the password gate, the status bar and the exit sequence.
#pragma once

#include "platform/ui/Forms.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <utility>

class QLabel;
class QMdiArea;
class QToolBar;

namespace callerid {
class Device;
}

class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // What a menu asks before it acts: nothing; the shop password always; the shop password when
    // reports are protected (ReportPassword); the stock report's rule (stock linked to the ledger,
    // then the report rule).
    enum class Gate { None, Always, Report, StockReport };

    static constexpr QColor BackColor { 5, 126, 128 };

    // Loading: the background, the normal position and size, the tax-invoice register when it is
    // missing, the caption. The window opens maximised when shown.
    frmMain();
    ~frmMain() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }

    // Runs a menu entry by its control name as a click does: its gate first, then its action.
    // Entries without an action do nothing.
    void MenuClick(const QString& name);
    // The gate in front of a protected menu; true when the menu may go on. A refused or abandoned
    // password prompt shows its message here.
    bool PassGate(Gate gate);

    // Shows a window as a child of the client area (wrapped in a sub-window the first time), restores
    // it when minimised, brings it to the front and gives it the focus.
    void ShowChild(QWidget* window);
    // A child window "opened": loaded when it is not, prepared with its InitForm, then shown.
    template <class T, class... Args> T* OpenChild(Args&&... args);
    // The sales or purchase entry, built anew in that mode: an opening starts from the month list.
    void OpenTrade(int mode);

    void LoadMainBG();
    void DrawMainBG();
    void ReleaseMainBG();
    bool BgLoaded() const { return m_bgLoaded; }

    // The caller-ID devices seeid(0) and seeid(1), on the ports OpenSeeIDPort1 and OpenSeeIDPort2.
    callerid::Device* seeid(int index) const { return m_seeid.at(size_t(index)); }

    // The menu entry "자동 발신번호 사용": the switch reversed, the devices opened or closed with it,
    // the choice kept in Registration\SeeIDUse.
    void mnu_SeeIDEnabled_Click();
    // The port settings window, modal.
    void mnu_SeeIDPort_Click();
    // The waiting list, brought forward.
    void mnu_SeeIDStanbyList_Click();
    // A press on the client area's background: the right button with exactly Ctrl and Shift asks for
    // a number and takes it as a call.
    void MDIForm_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift);

public slots:
    // While the switch is on: each device that is not open and has a port other than "0" opens on
    // it; a failure says so, one message per device.
    void OpenSeeID();
    // Each open device whose port is not "0" closes; a failure says so.
    void CloseSeeID();
    // A device's number event: kinds 1 and 2 are calls; the device plays no part.
    void seeid_IncomingNumber(int Index, qint16 kind, const QString& number);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    bool closeChildWindows();
    void DropWorkTables();
    // A caller's number into the sales entry's empty customer cell when the entry is the active,
    // not minimised window and takes it; otherwise onto the waiting list. Never lost.
    void HandleIncomingCall(const QString& Telno);
    void watchActivations();

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* tbrMenu = nullptr;
    QLabel* spStatus = nullptr;

    QPixmap m_bgPicture;
    bool m_bgLoaded = false;

    std::array<callerid::Device*, 2> m_seeid {};
    // Activation counts when the main window is first activated and when it comes back from another
    // window of the program; not from a message box or from another application.
    bool m_activatedOnce = false;
    bool m_otherWindowSince = false;
};

template <class T, class... Args> T* frmMain::OpenChild(Args&&... args)
{
    T* window = ui::Forms::get<T>();
    window->InitForm(std::forward<Args>(args)...);
    ShowChild(window);
    return window;
}
