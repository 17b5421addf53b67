// The caller-ID device against a pseudo-terminal standing in for the modem.
#include "platform/callerid/Device.h"

#include "platform/settings/Settings.h"
#include "support/PseudoTerminal.h"
#include "support/TestHarness.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <termios.h>

namespace device_test {

namespace {

using callerid::Device;

const QString kApp = QStringLiteral("Orvane");
// The settings section where each port name is a key whose value is a device file.
const QString kSection = QStringLiteral("SeeIDDevice");

class DeviceTest : public ::testing::Test
{
protected:
    TempAppFolder app;
};

TEST_F(DeviceTest, PortNamesNameDeviceFiles)
{
    // An explicit setting maps COM7 to a USB device file.
    settings::setValue(kApp, kSection, QStringLiteral("COM7"), QStringLiteral("/dev/ttyUSB0"));
    struct Case
    {
        const char* port;
        const char* path;
    };
    // Without a setting, COMn maps to /dev/ttyS(n-1), so COM4 gives ttyS3; the prefix is read
    // without regard to case; zero, negative, trailing letters, no number, a space, another prefix
    // and path parts all give an empty path.
    const Case cases[] = {
        { "COM1", "/dev/ttyS0" },
        { "COM4", "/dev/ttyS3" },
        { "COM7", "/dev/ttyUSB0" },
        { "com7", "/dev/ttyUSB0" },
        { "COM0", "" },
        { "COM-1", "" },
        { "COM4a", "" },
        { "COM", "" },
        { "LPT1", "" },
        { "", "" },
        { "COM 1", "" },
        { "COM../../etc/passwd", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::devicePath(kApp, QString::fromLatin1(c.port)), QString::fromLatin1(c.path)) << c.port;
}

TEST_F(DeviceTest, OpensSendsItsInitReportsCallsAndClosesWhenTheModemVanishes)
{
    PseudoTerminal modem;
    ASSERT_TRUE(modem.isValid());
    settings::setValue(kApp, kSection, QStringLiteral("COM7"), modem.devicePath());
    // Written to the modem on open, ended by a CR.
    settings::setValue(kApp, kSection, QStringLiteral("Init"), QStringLiteral("AT+VCID=1"));

    // The first argument comes back as the first value of each incomingNumber.
    Device device(1, kApp);
    QSignalSpy calls(&device, &Device::incomingNumber);
    EXPECT_FALSE(device.isOpen());
    // open returns 0 on success.
    ASSERT_EQ(device.open(QStringLiteral("COM7"), QString()), 0);
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(modem.readUntil("\r"), QByteArray("AT+VCID=1\r"));

    // The line runs at 9600 baud, 8N1, unless the settings say otherwise.
    termios line {};
    ASSERT_TRUE(modem.lineSettings(&line));
    EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB), tcflag_t(0));

    // The report is split across two writes in the middle of the number, so the device must hold
    // partial lines until they end.
    ASSERT_TRUE(modem.write("RING\r\nDATE=0315\r\nNMBR=02-1234-"));
    ASSERT_TRUE(modem.write("5678\r\nNAME=O\r\n"));
    ASSERT_TRUE(calls.wait(2000));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).at(0).toInt(), 1);
    // 1 marks a number taken from an NMBR field; 2, as below, a line that is a number on its own;
    // dashes are dropped.
    EXPECT_EQ(calls.at(0).at(1).value<qint16>(), 1);
    EXPECT_EQ(calls.at(0).at(2).toString(), QStringLiteral("0212345678"));

    // Hanging up the far side must make the device close itself within two seconds.
    modem.hangUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !device.isOpen(); }, 2000)) << "the port closed itself";

    // A modem back on the same name opens again.
    PseudoTerminal again;
    settings::setValue(kApp, kSection, QStringLiteral("COM7"), again.devicePath());
    // A Speed setting replaces the 9600 default on the next open.
    settings::setValue(kApp, kSection, QStringLiteral("Speed"), QStringLiteral("19200"));
    ASSERT_EQ(device.open(QStringLiteral("COM7"), QString()), 0);
    ASSERT_TRUE(again.lineSettings(&line));
    EXPECT_EQ(cfgetospeed(&line), speed_t(B19200));
    // A bare number ended by a CR alone is reported with kind 2.
    ASSERT_TRUE(again.write("0317778888\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, 2000));
    EXPECT_EQ(calls.at(1).at(1).value<qint16>(), 2);
    EXPECT_EQ(calls.at(1).at(2).toString(), QStringLiteral("0317778888"));

    EXPECT_EQ(device.close(QStringLiteral("COM7"), QString()), 0);
    EXPECT_FALSE(device.isOpen());
}

TEST_F(DeviceTest, NumbersInAnyNotationArriveAndLinesWithoutOneAreLogged)
{
    PseudoTerminal modem;
    ASSERT_TRUE(modem.isValid());
    settings::setValue(kApp, kSection, QStringLiteral("COM2"), modem.devicePath());
    Device device(0, kApp);
    QSignalSpy calls(&device, &Device::incomingNumber);
    ASSERT_EQ(device.open(QStringLiteral("COM2"), QString()), 0);

    // Seven calls, each written another way, among the modem's talk and two lines it could not fill.
    ASSERT_TRUE(modem.write("RING\r\nDATE=0315\r\nTIME=1432\r\nNMBR=010 1234 5678\r\n"
                            "+821012345678\r\n(02)123-4567\r\n02.123.4567\r\nRING\r\nNMBR=P\r\n"
                            "NMBR=02-1234-5678\r\nnmbr = +82 31 777 8888\r\n"));
    // An escape-sequence line, then a number ended by an LF alone.
    ASSERT_TRUE(modem.write(QByteArray("\x1b[?\r\n", 5) + "0319998888\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 7; }, 2000)) << calls.size();
    QStringList numbers;
    for (const QList<QVariant>& call : calls)
        numbers << call.at(1).toString() + QLatin1Char(':') + call.at(2).toString();
    EXPECT_EQ(numbers,
        (QStringList { "1:01012345678", "2:01012345678", "2:021234567", "2:021234567", "1:0212345678",
            "1:0317778888", "2:0319998888" }));

    // Each line that yields no number is logged as a timestamp, the device's index, the port name
    // and the raw line, separated by tabs.
    QFile log(callerid::unreadLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList logged;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        EXPECT_TRUE(QDateTime::fromString(fields[0], Qt::ISODate).isValid()) << line.toStdString();
        EXPECT_EQ(fields[1], QStringLiteral("0"));
        EXPECT_EQ(fields[2], QStringLiteral("COM2"));
        logged << fields[3];
    }
    // NMBR=P is logged as received and the escape byte as the text \x1b; the RING, DATE and TIME
    // lines are not logged.
    EXPECT_EQ(logged, (QStringList { "NMBR=P", "\\x1b[?" }));
}

TEST_F(DeviceTest, ABadNameOrAMissingDeviceFailsToOpen)
{
    // COM3 maps to a file that does not exist.
    settings::setValue(kApp, kSection, QStringLiteral("COM3"), app.path() + QStringLiteral("/no-such-tty"));
    Device device(0, kApp);
    // A missing device and every name that maps to no path give a nonzero result and leave the
    // device closed.
    for (const char* port : { "COM3", "COM0", "COM-1", "COM4a", "" }) {
        EXPECT_NE(device.open(QString::fromLatin1(port), QString()), 0) << port;
        EXPECT_FALSE(device.isOpen()) << port;
    }
}

} // namespace

} // namespace device_test
