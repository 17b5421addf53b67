// A file shown read-only at its own place for a test, as on a share given read-only.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>

// The file shown read-only at its own place, as on a share given read-only, while the object lives:
// a bind mount in a mount namespace of this thread's own, so nothing of it is seen outside the test.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString& path) : m_path(QFile::encodeName(path))
    {
        static const bool own
            = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        m_held = own && ::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m_held
            && ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(m_path.constData(), MNT_DETACH);
            m_held = false;
        }
    }
    ~ReadOnlyFile()
    {
        if (m_held) ::umount2(m_path.constData(), MNT_DETACH);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool held() const { return m_held; }

private:
    QByteArray m_path;
    bool m_held = false;
};

// Who else has a year file while a test reads it: nobody, another desk writing it, or the file is
// read-only. A test parameter, named in the test's name.
enum class Beside { Nobody, ADeskWriting, ReadOnly };

inline std::string besideName(const ::testing::TestParamInfo<Beside>& info)
{
    switch (info.param) {
    case Beside::Nobody: return "AtOneDesk";
    case Beside::ADeskWriting: return "WhileAnotherDeskWrites";
    case Beside::ReadOnly: return "ReadOnly";
    }
    return {};
}
