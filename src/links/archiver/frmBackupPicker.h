// The restore's choice of a backup file: the file dialog in the program's words, its sizes and dates
// written as the program writes them, every column wide enough for what it shows.
#pragma once

#include <QFileDialog>
#include <QString>

namespace archiver {

class frmBackupPicker : public QFileDialog
{
    Q_OBJECT
public:
    explicit frmBackupPicker(const QString& folder, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// The backup the operator picks, starting in that folder; "" when none is picked.
QString PickBackupFile(const QString& folder);

} // namespace archiver
