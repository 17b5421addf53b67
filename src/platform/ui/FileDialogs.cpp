/*
 * Makes a Qt file dialog speak the program's language. speakKorean switches to Qt's own widget
 * dialog and sets Korean labels chosen from the dialog's file and accept modes. It puts a proxy
 * over the folder model that renames the headers and rewrites the size, type and date columns, and
 * it fits the columns each time the dialog shows. chooseFolder sets up a folder-only dialog,
 * applies all of this and runs it modally. The proxy and the filter are children of the dialog and
 * go with it.
 */
#include "platform/ui/FileDialogs.h"

#include "platform/ui/ModalRunner.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace ui {
namespace {

// Qt's columns of a folder: name, size, type, date changed. The names stay as the file system has
// them; the other three are written here rather than in the system's language and formats.
class ProgramColumns : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal display headers are renamed; the other roles, and sections past the
        // fourth, fall through to the source's.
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
        // Column 0, every role but display, and a source that is no file system model keep Qt's
        // own values, names and icons included.
        if (role != Qt::DisplayRole || !files || index.column() == 0) return QSortFilterProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        // Worked case: 1 byte gives (1 + 1023) / 1024 = 1 KB, 1025 bytes give 2, an empty file
        // gives 0, and the Korean locale groups thousands as in 1,234 KB.
        case 1:
            if (info.isDir()) return QString();
            // Whole kilobytes, rounded up, as the system's own file lists count them.
            return QLocale(QLocale::Korean, QLocale::SouthKorea).toString((info.size() + 1023) / 1024)
                + QStringLiteral(" KB");
        case 2:
            if (info.isDir()) return QStringLiteral("파일 폴더");
            // The suffix is compared without case, so BACKUP.ZIP reads as a backup too.
            if (info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("백업 파일 (압축)");
            // Other suffixes are upper-cased, so report.pdf shows as "PDF 파일".
            return info.suffix().isEmpty() ? QStringLiteral("파일") : info.suffix().toUpper() + QStringLiteral(" 파일");
        case 3:
            // A fixed pattern rather than the locale's, so dates read alike on every system.
            return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        default:
            return QSortFilterProxyModel::data(index, role);
        }
    }
};

// Size, type and date as wide as their longest text; the name takes the rest. Set once the dialog
// shows, when its list exists.
class FitColumnsWhenShown : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show) return false;
        // The list is found by its object name inside Qt's dialog; without such a child the
        // columns stay as they were.
        if (auto* view = watched->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* header = view->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        return false;
    }
};

} // namespace

void speakKorean(QFileDialog* dialog)
{
    // The proxy, the labels and the column fitting only reach Qt's own widget dialog, so the
    // native one is turned off before anything else.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    const bool folder = dialog->fileMode() == QFileDialog::Directory;
    const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("찾는 위치:"));
    dialog->setLabelText(QFileDialog::FileName, folder ? QStringLiteral("폴더:") : QStringLiteral("파일 이름:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("파일 형식:"));
    dialog->setLabelText(QFileDialog::Accept,
        folder ? QStringLiteral("선택") : saving ? QStringLiteral("저장") : QStringLiteral("열기"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("취소"));
    dialog->setProxyModel(new ProgramColumns(dialog));
    dialog->installEventFilter(new FitColumnsWhenShown(dialog));
    // Widened only when narrower than 820; a wider dialog keeps its size, height included.
    if (dialog->width() < 820) dialog->resize(820, 460);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& start, const QString& objectName)
{
    QFileDialog dialog(parent, caption, start);
    dialog.setObjectName(objectName);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    speakKorean(&dialog);
    // A cancelled dialog and an empty selection both give an empty string.
    if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace ui
