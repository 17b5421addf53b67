// Whether automatic caller ID is on: the switch the main window's menu entry "자동 발신번호 사용"
// shows with its check mark. It is restored from the settings at log-in and lives until the end.
#pragma once

#include <QObject>

class SeeIDSwitch : public QObject
{
    Q_OBJECT

public:
    static SeeIDSwitch& instance();

    bool isOn() const { return m_on; }
    void setOn(bool on);

signals:
    void changed(bool on);

private:
    // Off until the log-in has read the setting: nothing opens a port before the operator is in.
    bool m_on = false;
};

// At the log-in window's loading: the switch from Registration\SeeIDUse ("1" = on); when it is on and
// the main window is already shown, its devices are opened.
void SetCallerIdMenus();
