// Per-user settings store by application, section and key: one INI file per application name in
// one folder, shared with the outside programs that read and write the same keys.
#pragma once

#include <QString>

namespace settings {

// The section of the program's own settings that the set-up windows and the printers keep.
inline const QString SetupSection = QStringLiteral("환경설정");

// The stored value, or def when the key (or its file) does not exist. Reads the file afresh, so a
// value another program wrote meanwhile is seen. A file no encoding reads gives def, and the
// operator is told once.
QString value(const QString& app, const QString& section, const QString& key, const QString& def = {});

// Writes the value at once, changing only the key's own line of the file and nothing when the file
// already holds that value; the file keeps its encoding (UTF-8, the Korean code page or UTF-16) and
// every other byte. False when nothing could be written: an empty application, section or key name
// (refused with a warning, as the original store refuses it), a file that cannot be written, a value
// the file's encoding cannot hold, or a file no encoding reads (left as it is; the operator is told).
bool setValue(const QString& app, const QString& section, const QString& key, const QString& value);

// Removes one key; a missing key or file is no error. False when the file could not be changed.
bool remove(const QString& app, const QString& section, const QString& key);

// The folder that holds the files: the one set here (empty = none), else the environment variable
// ORVANE_SETTINGS_DIR, else "Orvane-settings" in the user's configuration folder.
void setFolder(const QString& path);
QString folder();

// The file that holds an application's settings; names that are not safe as file names are
// percent-encoded (Korean letters stay as they are).
QString filePath(const QString& app);

} // namespace settings
