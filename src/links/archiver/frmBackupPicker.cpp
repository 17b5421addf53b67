/*
 * Offers a file dialog that takes one existing .zip file and opens on the given folder, or on the
 * home folder when that one is missing. PickBackupFile runs it modally and returns the first file
 * selected, or "" when none is.
 */
#include "links/archiver/frmBackupPicker.h"

#include "platform/ui/FileDialogs.h"
#include "platform/ui/ModalRunner.h"

#include <QDir>

namespace archiver {

frmBackupPicker::frmBackupPicker(const QString& folder, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("복구할 백업 파일"), QDir(folder).exists() ? folder : QDir::homePath())
{
    setObjectName(QStringLiteral("frmBackupPicker"));
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(QStringLiteral("백업 파일 (*.zip)"));
    ui::speakKorean(this);
}

QString PickBackupFile(const QString& folder)
{
    frmBackupPicker picker(folder);
    if (ui::runModal(&picker) != QDialog::Accepted || picker.selectedFiles().isEmpty()) return {};
    return picker.selectedFiles().constFirst();
}

} // namespace archiver
