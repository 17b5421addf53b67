// Another copy of the program on the data files: tests/helpers/dbpeer run as a process of its own,
// started at once and told to let go by a line on its input.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class DbPeer
{
public:
    DbPeer(const QStringList& args, const QString& settingsFolder);
    ~DbPeer();
    DbPeer(const DbPeer&) = delete;
    DbPeer& operator=(const DbPeer&) = delete;

    // True once the copy holds what it was asked to.
    bool waitReady();
    void release();
    // The copy's whole output once it ended well; "" when it failed.
    QString finish();
    QString errors();
    // What the copy has printed so far.
    QString output() const { return QString::fromUtf8(m_output); }
    // Waits for the copy to end; whether it ever held what it was asked to.
    bool endedHoldingIt();

private:
    QProcess m_process;
    QByteArray m_output;
};
