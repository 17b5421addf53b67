// The big dealer's files the benchmarks run on, made once by the data generator and kept in the
// build folder, and a throw-away application folder laid out like an installed one.
#pragma once

#include <QDate>
#include <QString>
#include <QTemporaryDir>

namespace bench {

constexpr int kYear = 2026;
inline QDate benchToday() { return QDate(kYear, 6, 15); }

// 100,000 customers, 1,000,000 ledger rows, 500 oils, 2,000 staff, postal rows: made on first use.
QString bigYearFile();
// A postal source of 50,000 rows: made on first use.
QString bigPostSource();
// The template as the build makes it.
QString templateFile();

// An application folder with RDB/, settings in it, messages answered without a window.
class AppFolder {
public:
    AppFolder();
    QString path() const { return m_dir.path(); }
    QString dbFolder() const { return m_dir.filePath(QStringLiteral("RDB")); }
    void copyIn(const QString& source, const QString& name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace bench
