// The restore's choice of a backup file, in the program's words.
#pragma once

#include <QFileDialog>
#include <QString>

namespace archiver {

class frmBackupPicker : public QFileDialog
{
    Q_OBJECT
public:
    explicit frmBackupPicker(const QString& folder, QWidget* parent = nullptr);
};

// The backup the operator picks, starting in that folder; "" when none is picked.
QString PickBackupFile(const QString& folder);

} // namespace archiver
