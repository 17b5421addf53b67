#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtGlobal>

namespace settings {
namespace {

QString& folderOverride()
{
    static QString path;
    return path;
}

// Letters (Hangul included) and digits keep the file readable; everything that could leave the
// folder, hide the file or clash with the encoding itself is escaped.
QString fileNameFor(const QString& app)
{
    QString name;
    for (const QChar ch : app) {
        const bool safe = ch.isLetterOrNumber() || ch == u'-' || ch == u'_' || ch == u' '
            || (ch == u'.' && !name.isEmpty());
        if (safe && !ch.isSurrogate()) {
            name += ch;
            continue;
        }
        for (const char byte : QString(ch).toUtf8())
            name += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar(u'0')).toUpper();
    }
    return name + QStringLiteral(".ini");
}

bool validNames(const QString& app, const QString& section, const QString& key)
{
    if (!app.isEmpty() && !section.isEmpty() && !key.isEmpty()) return true;
    qWarning("settings: empty application, section or key name (\"%s\" \"%s\" \"%s\")", qUtf8Printable(app),
        qUtf8Printable(section), qUtf8Printable(key));
    return false;
}

QString keyPath(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

} // namespace

void setFolder(const QString& path)
{
    folderOverride() = path;
}

QString folder()
{
    if (!folderOverride().isEmpty()) return folderOverride();
    const QString fromEnvironment = qEnvironmentVariable("ORVANE_SETTINGS_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Orvane-settings");
}

QString filePath(const QString& app)
{
    return QDir(folder()).filePath(fileNameFor(app));
}

QString value(const QString& app, const QString& section, const QString& key, const QString& def)
{
    if (!validNames(app, section, key)) return def;
    QSettings store(filePath(app), QSettings::IniFormat);
    // QSettings keeps a parsed copy per file; sync() re-reads it when another program changed it.
    store.sync();
    const QString path = keyPath(section, key);
    if (!store.contains(path)) return def;
    return store.value(path).toString();
}

void setValue(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (!validNames(app, section, key)) return;
    QDir().mkpath(folder());
    QSettings store(filePath(app), QSettings::IniFormat);
    store.setValue(keyPath(section, key), value);
    store.sync();
    if (store.status() != QSettings::NoError)
        qWarning("settings: could not write %s", qUtf8Printable(store.fileName()));
}

void remove(const QString& app, const QString& section, const QString& key)
{
    if (!validNames(app, section, key)) return;
    if (!QFile::exists(filePath(app))) return;
    QSettings store(filePath(app), QSettings::IniFormat);
    store.remove(keyPath(section, key));
    store.sync();
    if (store.status() != QSettings::NoError)
        qWarning("settings: could not write %s", qUtf8Printable(store.fileName()));
}

} // namespace settings
