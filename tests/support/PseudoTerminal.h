// A pseudo-terminal standing in for a serial modem: the program opens its device file as a serial
// port, the test writes the modem's text into it and reads what the program sent.
#pragma once

#include <QByteArray>
#include <QString>

struct termios;

class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return m_master >= 0; }
    // The device file the program opens ("/dev/pts/N").
    QString devicePath() const { return m_path; }

    // As the modem sends it.
    bool write(const QByteArray& bytes);
    // What the program has sent so far, collected until `until` arrives or the time is up, while
    // the event loop runs.
    QByteArray readUntil(const QByteArray& until, int timeoutMs = 2000);
    // The line settings the program gave its end (speed, character size, parity, stop bits).
    bool lineSettings(termios* settings) const;
    // The modem goes away: the program's port sees its line gone.
    void hangUp();

private:
    int m_master = -1;
    QString m_path;
};
