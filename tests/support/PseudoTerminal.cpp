/*
 * Opens a pseudo-terminal pair, keeps the master end non-blocking, and publishes the other end's
 * device name for the program to open as its serial port. write pushes bytes in, readUntil polls
 * what comes out while pumping the event loop, and hangUp closes the master so the program's end
 * loses its line. The destructor calls hangUp, and after a failed open or a hang-up every method
 * returns at once.
 */
#include "support/PseudoTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    int slave = -1;
    char name[256] = {};
    // On failure m_master stays -1 and m_path stays empty, so isValid is false.
    if (openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
        m_master = -1;
        return;
    }
    // The program opens the device by name; this end's handle is not needed to keep it.
    ::close(slave);
    m_path = QString::fromLocal8Bit(name);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
}

bool PseudoTerminal::write(const QByteArray& bytes)
{
    if (m_master < 0) return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            // EAGAIN comes from the non-blocking master when its buffer is full; the loop retries
            // until the program reads, and a partial write just advances written.
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        written += n;
    }
    return true;
}

QByteArray PseudoTerminal::readUntil(const QByteArray& until, int timeoutMs)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (m_master >= 0 && timer.elapsed() < timeoutMs) {
        // Events are processed each round so Qt objects in this thread, such as the program's
        // port, can read and answer while the test waits.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        char buffer[256];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, n);
        // The whole collection is searched, so an until split across two reads is still found; an
        // empty until collects until the timeout.
        if (!until.isEmpty() && got.contains(until)) break;
        // The loop sleeps only when nothing arrived, so steady output is drained without pauses.
        if (n <= 0) QThread::msleep(2);
    }
    return got;
}

void PseudoTerminal::hangUp()
{
    if (m_master < 0) return;
    ::close(m_master);
    // Reset so the destructor's call after an explicit hangUp closes nothing twice.
    m_master = -1;
}

bool PseudoTerminal::lineSettings(termios* settings) const
{
    // The program holds its end exclusively; the two ends of a pseudo-terminal share their settings.
    return m_master >= 0 && tcgetattr(m_master, settings) == 0;
}
