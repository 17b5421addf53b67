// How the archiver's windows meet the desktop: each carries the program's icon (the archiver is a
// program of its own, and would show the system's generic one), and each comes to the front as it
// opens. The archiver starts as the program closes and works on its own for a while: by the time its
// result box opens the operator may be in another window, and a box left behind it would keep the
// archiver waiting unseen.
#pragma once

#include <QIcon>
#include <QObject>

namespace archiver {

// For as long as it lives (the archiver's whole run); it puts back the icon it found when it goes.
class ArchiverWindows : public QObject
{
public:
    ArchiverWindows();
    ~ArchiverWindows() override;
    ArchiverWindows(const ArchiverWindows&) = delete;
    ArchiverWindows& operator=(const ArchiverWindows&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QIcon m_previousIcon;
};

} // namespace archiver
