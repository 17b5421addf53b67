// Another copy of the program on the same data file, as a process of its own (tests/helpers/dbpeer):
// started at once, told to let go by a line on its input.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class DbPeer
{
public:
    // settingsFolder: the settings the copy reads, as the test's own program does; empty for none.
    explicit DbPeer(const QStringList& args, const QString& settingsFolder = QString());
    ~DbPeer();
    DbPeer(const DbPeer&) = delete;
    DbPeer& operator=(const DbPeer&) = delete;

    // True once the copy holds what it was asked to.
    bool waitReady();
    void release() { m_process.write("go\n"); }
    // The copy's whole output once it ended well; "" when it failed.
    QString finish();
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }
    // What the copy has printed so far, without waiting.
    QString outputNow()
    {
        m_output += m_process.readAllStandardOutput();
        return output();
    }
    // What the copy has printed so far.
    QString output() const { return QString::fromUtf8(m_output); }
    // Waits for the copy to end; whether it ever held what it was asked to.
    bool endedHoldingIt();
    // Ends the copy where it stands, as a kill (SIGKILL) does, and waits until it is gone.
    void kill();

private:
    QProcess m_process;
    QByteArray m_output;
};
