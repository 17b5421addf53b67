#include "links/modSMSLink.h"

#include "core/Global.h"
#include "core/GridHelpers.h"
#include "core/ModCommon.h"
#include "platform/grid/Grid.h"
#include "platform/settings/Settings.h"
#include "platform/shell/FileErrors.h"
#include "platform/shell/Processes.h"
#include "platform/text/Chars.h"
#include "platform/text/Cp949.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Messenger
{
    const char* program;
    const char* settingsApp;
    const char* word;
};

const Messenger kMessengers[] = {
    { "HVSMS.exe", "HalvorSMS", "문자전송" },
    { "HVBeacon.exe", "HalvorBeacon", "팩스/음성전송" },
};

const Messenger& messenger(int kind)
{
    return kMessengers[kind == SmsFax ? 1 : 0];
}

const QString kSmsLinkModule = QStringLiteral("Module modSMSLink");

// The numbers of a telephone text: split at the first comma, both sides trimmed, until no comma is
// left or the rest begins with one; that rest is one number as it stands.
QStringList splitNumbers(QString rest)
{
    QStringList numbers;
    while (!rest.isEmpty()) {
        const qsizetype p = rest.indexOf(QLatin1Char(','));
        if (p <= 0) {
            numbers.append(rest);
            break;
        }
        numbers.append(rest.left(p).trimmed());
        rest = rest.mid(p + 1).trimmed();
    }
    return numbers;
}

} // namespace

bool IsMobileNumber(const QString& tel)
{
    return tel.startsWith(QLatin1String("01"));
}

QString FindMessengerFolder(int kind)
{
    const Messenger& m = messenger(kind);
    const QString program = QString::fromUtf8(m.program);
    if (QFileInfo(JoinPath(AppPath, program)).isFile()) return AppPath;

    const QString folder = settings::value(
        QString::fromUtf8(m.settingsApp), QStringLiteral("환경설정"), QStringLiteral("AppPath"), QString());
    if (folder.isEmpty()) {
        ShowError(QStringLiteral("문자전송 실행파일을 찾을 수 없습니다."), AppTitle);
        return {};
    }
    const QString path = JoinPath(folder, program);
    if (QFileInfo(path).isFile()) return folder;
    ShowError(QStringLiteral("문자전송 프로그램을 찾을 수 없습니다.\r\n파일명:") + path
            + QStringLiteral("\r\nHalvor소프트 홈페이지에서 문자전송 프로그램을 다운받아 설치하세요."),
        AppTitle);
    return {};
}

bool CreateTelListFile(grid::Grid* grid, const QString& path, int tickCol, int nameCol, int telCol)
{
    QByteArray bytes;
    const int rows = grid ? grid->maxRows() : 0;
    for (int row = 1; row <= rows; ++row) {
        if (GetCellText(grid, tickCol, row) != QLatin1String("1")) continue;
        // One recipient a line, name and number a field each, whatever the database holds.
        const QString tel = text::oneLineField(GetCellText(grid, telCol, row));
        const QString name = text::oneLineField(GetCellText(grid, nameCol, row), u";:");
        for (const QString& number : splitNumbers(tel))
            bytes += text::toCp949(name + QLatin1Char(',') + number) + "\r\n";
    }

    // The list goes only into a plain file of that name: a link there would have it written into
    // whatever file the link names, a folder can hold no list.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        ShowError(QStringLiteral("전송 목록 파일 자리에 보통 파일이 아닌 것(링크나 폴더)이 있어 목록을 쓰지 않았습니다.\r\n파일: ")
                + path,
            AppTitle);
        return false;
    }
    // Written whole under a hidden name beside it, made anew (never through a link planted under that
    // name), and then put in the list's place, which replaces the name itself and follows nothing:
    // an outside program never finds half a list, and a failed write leaves the old one as it was.
    // One hidden name per copy of the program: two sending at once never write into one file.
    const QString aside = AsidePath(path) + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
    const QByteArray asideName = QFile::encodeName(aside);
    int fd = ::open(asideName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && ::unlink(asideName.constData()) == 0)
        fd = ::open(asideName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    int error = fd < 0 ? errno : 0;
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(asideName.constData(), name.constData()) != 0) error = errno;
    if (error != 0) {
        if (fd >= 0) ::unlink(asideName.constData());
        ShowError(QStringLiteral("전송 목록 파일을 만들 수 없어 프로그램을 실행하지 않았습니다.\r\n파일: ") + path
                + QStringLiteral("\r\n") + FileErrorText(error),
            AppTitle);
        return false;
    }
    return true;
}

bool TransFromSpread(grid::Grid* grid, int tickCol, int nameCol, int telCol, int kind)
{
    const Messenger& m = messenger(kind);
    const QString folder = FindMessengerFolder(kind);
    if (folder.isEmpty()) return false;

    bool ticked = false;
    const int rows = grid ? grid->maxRows() : 0;
    for (int row = 1; row <= rows && !ticked; ++row)
        ticked = GetCellText(grid, tickCol, row) == QLatin1String("1");

    QString argument = QStringLiteral("0");
    if (!ticked) {
        const QString question = QStringLiteral("전송할 자료를 선택하지 않았습니다.\r\n그래도, ")
            + QString::fromUtf8(m.word) + QStringLiteral(" 프로그램을 실행할까요?");
        if (ui::showMessage(question, QStringLiteral("SMS"), ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::Yes)
            == ui::Answer::No)
            return false;
    } else {
        // A list that cannot be written starts nothing: the program would go out without it.
        const QString listPath = JoinPath(folder, QStringLiteral("ExternTelNo.txt"));
        if (!CreateTelListFile(grid, listPath, tickCol, nameCol, telCol)) return false;
        argument = listPath;
    }

    const QString program = JoinPath(folder, QString::fromUtf8(m.program));
    if (!shell::startProgram(program, { argument }, QString::fromUtf8(m.program), folder)) {
        // Said as it is: the operator must not believe the messages went out.
        if (QFileInfo(program).isFile())
            ShowCannotRun(program);
        else
            ShowProcedureError(
                ErrFileNotFound, QStringLiteral("File not found"), "TransFromSpread", kSmsLinkModule);
        return false;
    }
    return true;
}
