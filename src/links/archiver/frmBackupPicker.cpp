#include "links/archiver/frmBackupPicker.h"

#include "platform/ui/ModalRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace archiver {
namespace {

// Qt's columns of a folder: name, size, type, date changed. The names stay as the file system has
// them; the other three are written here rather than in the system's language and formats.
class ProgramColumns : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case 0: return QStringLiteral("이름");
            case 1: return QStringLiteral("크기");
            case 2: return QStringLiteral("종류");
            case 3: return QStringLiteral("수정한 날짜");
            default: break;
            }
        }
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0) return QSortFilterProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            if (info.isDir()) return QString();
            // Whole kilobytes, rounded up, as the system's own file lists count them.
            return QLocale(QLocale::Korean, QLocale::SouthKorea).toString((info.size() + 1023) / 1024)
                + QStringLiteral(" KB");
        case 2:
            if (info.isDir()) return QStringLiteral("파일 폴더");
            if (info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("백업 파일 (압축)");
            return info.suffix().isEmpty() ? QStringLiteral("파일") : info.suffix().toUpper() + QStringLiteral(" 파일");
        case 3:
            return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        default:
            return QSortFilterProxyModel::data(index, role);
        }
    }
};

} // namespace

frmBackupPicker::frmBackupPicker(const QString& folder, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("복구할 백업 파일"), QDir(folder).exists() ? folder : QDir::homePath())
{
    setObjectName(QStringLiteral("frmBackupPicker"));
    // Qt's own dialog: the system's would show its own columns in its own language.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setViewMode(QFileDialog::Detail);
    setNameFilter(QStringLiteral("백업 파일 (*.zip)"));
    setLabelText(QFileDialog::LookIn, QStringLiteral("찾는 위치:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("파일 이름:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("파일 형식:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("열기"));
    setLabelText(QFileDialog::Reject, QStringLiteral("취소"));
    setProxyModel(new ProgramColumns(this));
    resize(820, 460);
}

void frmBackupPicker::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // Size, type and date as wide as their longest text; the name takes the rest.
    if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QString PickBackupFile(const QString& folder)
{
    frmBackupPicker picker(folder);
    if (ui::runModal(&picker) != QDialog::Accepted || picker.selectedFiles().isEmpty()) return {};
    return picker.selectedFiles().constFirst();
}

} // namespace archiver
