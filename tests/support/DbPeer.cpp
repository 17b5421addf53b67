/*
 * Runs the database peer program as a child process with the given arguments. A non-empty settings
 * folder reaches the peer through ORVANE_SETTINGS_DIR. Standard output collects in m_output across
 * calls: waitReady waits for a "ready" line, finish and endedHoldingIt close its input and wait
 * for it to end, and kill stops it.
 */
#include "support/DbPeer.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include "TestPaths.h"

DbPeer::DbPeer(const QStringList& args, const QString& settingsFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!settingsFolder.isEmpty()) env.insert(QStringLiteral("ORVANE_SETTINGS_DIR"), settingsFolder);
    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral(ORVANE_DBPEER), args);
}

DbPeer::~DbPeer()
{
    // A peer still running is killed, with up to 10 seconds allowed for it to end.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool DbPeer::waitReady()
{
    while (!m_output.contains("ready\n")) {
        // Each read waits up to 60 seconds. A timeout, or a peer ending without "ready", gives
        // false.
        if (!m_process.waitForReadyRead(60000)) return false;
        m_output += m_process.readAllStandardOutput();
    }
    return true;
}

QString DbPeer::finish()
{
    m_process.closeWriteChannel();
    // A peer may have ended while an event loop of the test ran (a box's): it is then already done.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(180000)) return {};
    m_output += m_process.readAllStandardOutput();
    // A crash or a non-zero exit code fails the test and returns an empty string.
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        ADD_FAILURE() << "peer ended with " << m_process.exitCode() << ": "
                      << m_process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(m_output);
}

// True when the peer is still running after 180 seconds, or when its output reached "ready".
bool DbPeer::endedHoldingIt()
{
    m_process.closeWriteChannel();
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(180000)) return true;
    m_output += m_process.readAllStandardOutput();
    return m_output.contains("ready\n");
}

void DbPeer::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
    m_output += m_process.readAllStandardOutput();
}
