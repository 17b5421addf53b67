// One caller-ID device on a serial port, with the members the main window uses: open and close by
// port name ("COM<n>"), is-open, and the incoming-number event. "COM<n>" names the device file kept
// in the settings (section SeeIDDevice, key COM<n>; /dev/ttyS<n-1> when none is set); the line runs at
// SeeIDDevice\Speed baud (9600 when unset), 8 data bits, no parity, one stop bit, and the text in
// SeeIDDevice\Init, when there is one, goes to the modem with a CR when the port opens.
#pragma once

#include "platform/callerid/LineParser.h"

#include <QObject>
#include <QString>

class QSerialPort;

namespace callerid {

// The log of the lines a device sent that held no number (time, device index, port name, the line
// with other bytes than printable ASCII written as \xNN), in the settings folder.
QString unreadLogPath();

class Device : public QObject
{
    Q_OBJECT

public:
    // index: the number the events carry (0 or 1); settingsApp: the application whose settings
    // name the device files.
    Device(int index, const QString& settingsApp, QObject* parent = nullptr);
    ~Device() override;

    // 0 when the port is open and calls on it are reported; any other value is a failure (a port
    // name that is not "COM<n>", a device that is missing, busy or forbidden). The second argument
    // is not used.
    int open(const QString& port, const QString& unused = {});
    // 0 when the port is closed afterwards.
    int close(const QString& port, const QString& unused = {});
    bool isOpen() const;

    // The device file of a port name, "" for a name that is not "COM<n>" with n from 1.
    static QString devicePath(const QString& settingsApp, const QString& port);

signals:
    // A call: kind 1 or 2, the caller's digits. Sent from the event loop after the bytes were read,
    // so whatever a receiver does (a modal search) never holds up the port.
    void incomingNumber(int index, qint16 kind, const QString& number);

private:
    void readAvailable();
    void portError(int error);

    int m_index;
    QString m_settingsApp;
    QSerialPort* m_port;
    LineParser m_parser;
    QString m_portName; // as opened: "COM<n>"
};

} // namespace callerid
