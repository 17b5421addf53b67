// Another copy of the program as a process of its own (tests/helpers/dbpeer.cpp names what it can be
// asked to do), for the tests of several copies on one data folder.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// One other copy: started at once, told to let go by a line on its input.
class DbPeer
{
public:
    DbPeer(const QStringList& args, const QString& settingsFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVANE_SETTINGS_DIR"), settingsFolder);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(ORVANE_DBPEER), args);
    }
    ~DbPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // True once the copy holds what it was asked to.
    bool waitReady()
    {
        while (!m_output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(60000)) return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    void release() { m_process.write("go\n"); }
    // The copy's whole output once it ended well; "" when it failed.
    QString finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(180000)) return {};
        m_output += m_process.readAllStandardOutput();
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
            ADD_FAILURE() << "peer ended with " << m_process.exitCode() << ": "
                          << m_process.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(m_output);
    }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }
    // What the copy printed so far (as far as waitReady or finish read it).
    QString output() const { return QString::fromUtf8(m_output); }
    // Waits for the copy to end; whether it ever held what it was asked to.
    bool endedHoldingIt()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(180000)) return true;
        m_output += m_process.readAllStandardOutput();
        return m_output.contains("ready\n");
    }

private:
    QProcess m_process;
    QByteArray m_output;
};
