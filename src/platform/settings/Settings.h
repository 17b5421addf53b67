// Per-user settings store by application, section and key: one INI file per application name in
// one folder, shared with the outside programs that read and write the same keys.
#pragma once

#include <QString>

namespace settings {

// The stored value, or def when the key (or its file) does not exist. Reads the file afresh, so a
// value another program wrote meanwhile is seen.
QString value(const QString& app, const QString& section, const QString& key, const QString& def = {});

// Writes the value and flushes the file at once. An empty application, section or key name is
// refused with a warning, as the original store refuses it.
void setValue(const QString& app, const QString& section, const QString& key, const QString& value);

// Removes one key; a missing key or file is no error.
void remove(const QString& app, const QString& section, const QString& key);

// The folder that holds the files: the one set here (empty = none), else the environment variable
// ORVANE_SETTINGS_DIR, else "Orvane-settings" in the user's configuration folder.
void setFolder(const QString& path);
QString folder();

// The file that holds an application's settings; names that are not safe as file names are
// percent-encoded (Korean letters stay as they are).
QString filePath(const QString& app);

} // namespace settings
