/*
 * Reads caller-ID lines from a serial modem. open turns a COM name into a device path, sets up the
 * port at the configured speed and sends an optional init string. Each readyRead feeds the bytes
 * to m_parser, which turns them into calls, each emitted later as incomingNumber. Lines the parser
 * could not read go to a size-capped log. open, close and a lost device each reset the parser, so
 * no partial line survives into the next session.
 */
#include "platform/callerid/Device.h"

#include "platform/settings/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

namespace callerid {

namespace {

const QString kSection = QStringLiteral("SeeIDDevice");
constexpr qint32 kDefaultSpeed = 9600;

// The codes that open and close return.
enum Result { Done = 0, BadPortName = 1, OpenFailed = 2 };

// A modem that chatters for weeks must not fill the disk: past this size the log starts afresh,
// the previous one kept beside it.
constexpr qint64 kMaxLogBytes = 512 * 1024;

// The line as it came, readable whatever bytes it holds.
QString printable(const QByteArray& line)
{
    QString text;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x20 to 0x7e are kept as they are, except the backslash. That and every other byte
        // is written as \xNN, so an escape can never be mistaken for text: byte 0x0d becomes
        // "\x0d" and "\" becomes "\x5c".
        if (byte >= 0x20 && byte < 0x7f && c != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}

void logUnread(int index, const QString& port, const QList<QByteArray>& lines)
{
    if (lines.isEmpty()) return;
    const QString path = unreadLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The older ".old" is removed first so the rename can take its name. At most two logs exist,
    // each about 512 KiB.
    if (QFileInfo(path).size() > kMaxLogBytes) {
        QFile::remove(path + QStringLiteral(".old"));
        QFile::rename(path, path + QStringLiteral(".old"));
    }
    QFile log(path);
    // A log that cannot be opened drops the lines silently; reading calls goes on.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    for (const QByteArray& line : lines)
        log.write(QStringLiteral("%1\t%2\t%3\t%4\n").arg(now).arg(index).arg(port, printable(line)).toUtf8());
}

} // namespace

Device::Device(int index, const QString& settingsApp, QObject* parent)
    : QObject(parent)
    , m_index(index)
    , m_settingsApp(settingsApp)
    , m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &Device::readAvailable);
    connect(m_port, &QSerialPort::errorOccurred, this,
        [this](QSerialPort::SerialPortError error) { portError(int(error)); });
}

Device::~Device() = default;

QString unreadLogPath()
{
    return QDir(settings::folder()).filePath(QStringLiteral("callerid.log"));
}

QString Device::devicePath(const QString& settingsApp, const QString& port)
{
    // Accepts COM1 to COM999 in any case. A leading-zero name such as "COM03" is looked up under
    // the key "COM3", and COM0 is refused below.
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]{1,3})$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(port);
    if (!match.hasMatch()) return {};
    const int number = match.captured(1).toInt();
    if (number < 1) return {};
    const QString key = QStringLiteral("COM%1").arg(number);
    const QString path = settings::value(settingsApp, kSection, key).trimmed();
    // A per-port setting overrides the default. Otherwise COMn is /dev/ttyS(n-1), so "com3" opens
    // /dev/ttyS2.
    return path.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(number - 1) : path;
}

int Device::open(const QString& port, const QString& /*unused*/)
{
    const QString path = devicePath(m_settingsApp, port);
    if (path.isEmpty()) return BadPortName;
    // Reopening discards the old session and any half-read line in the parser.
    if (m_port->isOpen()) m_port->close();
    m_parser.reset();

    bool speedOk = false;
    qint32 speed = settings::value(m_settingsApp, kSection, QStringLiteral("Speed")).trimmed().toInt(&speedOk);
    // A missing, non-numeric, zero or negative speed falls back to 9600.
    if (!speedOk || speed <= 0) speed = kDefaultSpeed;

    m_port->setPortName(path);
    m_port->setBaudRate(speed);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) return OpenFailed;
    // Stored only after a successful open, upper-cased for the log.
    m_portName = port.toUpper();
    m_port->clearError();

    const QString init = settings::value(m_settingsApp, kSection, QStringLiteral("Init"));
    if (!init.isEmpty()) {
        // Sent as Latin-1 and ended with a carriage return.
        m_port->write(init.toLatin1() + '\r');
        m_port->flush();
    }
    return Done;
}

int Device::close(const QString& /*port*/, const QString& /*unused*/)
{
    if (m_port->isOpen()) m_port->close();
    m_parser.reset();
    return Done;
}

bool Device::isOpen() const
{
    return m_port->isOpen();
}

void Device::readAvailable()
{
    QList<QByteArray> unread;
    const QList<Call> calls = m_parser.feed(m_port->readAll(), &unread);
    logUnread(m_index, m_portName, unread);
    for (const Call& call : calls) {
        // Each call is emitted on a later turn of the event loop, after this read and its logging
        // have finished. The lambda holds its own copy of the call.
        QMetaObject::invokeMethod(
            this, [this, call] { emit incomingNumber(m_index, call.kind, call.number); }, Qt::QueuedConnection);
    }
}

void Device::portError(int error)
{
    // A device unplugged (or its line gone) leaves a port that reads nothing ever again and reports
    // so at every turn of the event loop: it closes, so the next opening of the devices tries it
    // afresh.
    if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) && m_port->isOpen()) {
        m_port->close();
        m_parser.reset();
    }
}

} // namespace callerid
