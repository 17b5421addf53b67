// Paints the pictures a new installation brings: the log-in window's background (the program's name
// and the captions of its two boxes) and the start-up notice. A dealer's own pictures of the same
// names take their place. Usage: mkimages <Image folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <cstdio>

namespace {

// The log-in window is 356 by 230 pixels; its boxes lie at x 150, y 150 and 180, 22 high.
constexpr int kLoginWidth = 356;
constexpr int kLoginHeight = 230;
constexpr int kBoxLeft = 150;
constexpr int kUserTop = 150;
constexpr int kPassTop = 180;
constexpr int kBoxHeight = 22;

// The notice's picture area is 448 by 352 pixels.
constexpr int kNoticeWidth = 448;
constexpr int kNoticeHeight = 352;

QFont font(const QString& family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The sky gradient covers the whole image, so unlike the notice this picture needs no fill first;
// Format_RGB32 starts with undefined pixels.
QImage loginBackground()
{
    QImage image(kLoginWidth, kLoginHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The gradient runs vertically from y 0 to the full height, so the top row takes the first
    // colour and the bottom row the second.
    QLinearGradient sky(0, 0, 0, kLoginHeight);
    sky.setColorAt(0.0, QColor(5, 126, 128));
    sky.setColorAt(1.0, QColor(2, 58, 60));
    p.fillRect(image.rect(), sky);

    p.setPen(Qt::white);
    p.setFont(font(QStringLiteral("NanumGothic"), 26, true));
    // The title fills y 24 to 74 across the full width, and the subtitle sits just below it at y
    // 76 to 100.
    p.drawText(QRect(0, 24, kLoginWidth, 50), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Orvane"));
    p.setFont(font(QStringLiteral("NanumGothic"), 10, false));
    p.drawText(QRect(0, 76, kLoginWidth, 24), Qt::AlignHCenter | Qt::AlignVCenter,
        QStringLiteral("석유 판매 관리"));

    // Each label uses the same top and height as its box, so both are vertically centred on the
    // same line.
    p.setPen(QColor(255, 255, 210));
    p.setFont(font(QStringLiteral("NanumGothic"), 10, true));
    const int labelLeft = 40;
    // Here 150 - 40 - 10 = 100, so each right-aligned label spans x 40 to 140 and ends 10 pixels
    // before its box.
    const int labelWidth = kBoxLeft - labelLeft - 10;
    p.drawText(QRect(labelLeft, kUserTop, labelWidth, kBoxHeight), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("상호"));
    p.drawText(QRect(labelLeft, kPassTop, labelWidth, kBoxHeight), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("비밀번호"));
    return image;
}

QImage notice()
{
    QImage image(kNoticeWidth, kNoticeHeight, QImage::Format_RGB32);
    // The white fill is needed because only the header band and the text are painted after it.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRect(0, 0, kNoticeWidth, 56), QColor(5, 126, 128));
    p.setPen(Qt::white);
    p.setFont(font(QStringLiteral("NanumGothic"), 16, true));
    p.drawText(QRect(20, 0, kNoticeWidth - 40, 56), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Orvane을 사용해 주셔서 감사합니다"));

    p.setPen(QColor(30, 30, 30));
    p.setFont(font(QStringLiteral("NanumGothic"), 10, false));
    const QString text = QStringLiteral(
        "• 자료는 RDB 폴더에 연도별로 보관됩니다.\n"
        "   정기적으로 데이터 백업을 하여 주십시오.\n\n"
        "• 화면마다 아래 상태 표시줄에 사용할 수 있는\n"
        "   기능 키가 안내됩니다.\n\n"
        "• 이 안내를 다시 보지 않으려면 아래의\n"
        "   '다음부터 이 화면을 띄우지 않음.'을 선택하십시오.");
    // The text box is inset 24 pixels at each side and runs from y 76 to 332, leaving 20 pixels
    // below; the embedded newlines break the lines.
    p.drawText(QRect(24, 76, kNoticeWidth - 48, kNoticeHeight - 96), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // This must run before QGuiApplication is built, so the tool works without a display; a
    // platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The count is checked after construction because QGuiApplication removes the Qt options it
    // recognises from argc.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkimages <Image folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;
    // Both pictures are saved as JPEG at quality 92; a failed save exits with 1 and prints no
    // message.
    if (!loginBackground().save(folder.filePath(QStringLiteral("loginbg.jpg")), "JPG", 92)) return 1;
    if (!notice().save(folder.filePath(QStringLiteral("SoftwareInfoMsg.jpg")), "JPG", 92)) return 1;
    return 0;
}
