// The program's one main window: a multiple-document frame whose menus and toolbar open every other
// window, with the tiled background, the password gate, the status bar and the exit sequence.
#pragma once

#include "platform/ui/Forms.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>
#include <utility>

class QLabel;
class QMdiArea;
class QToolBar;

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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    bool closeChildWindows();
    void DropWorkTables();

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* tbrMenu = nullptr;
    QLabel* spStatus = nullptr;

    QPixmap m_bgPicture;
    bool m_bgLoaded = false;
};

template <class T, class... Args> T* frmMain::OpenChild(Args&&... args)
{
    T* window = ui::Forms::get<T>();
    window->InitForm(std::forward<Args>(args)...);
    ShowChild(window);
    return window;
}
