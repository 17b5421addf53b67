#include "platform/print/PdfWords.h"

#include <QProcess>
#include <QXmlStreamReader>

QList<PdfWord> PdfText::find(const QString& text) const
{
    QList<PdfWord> found;
    for (const PdfWord& word : words)
        if (word.text == text) found << word;
    return found;
}

PdfText readPdfWords(const QString& path)
{
    PdfText result;
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return result;
    constexpr double kPointsPerInch = 72.0;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) {
            ++result.pages;
        } else if (xml.name() == QLatin1String("word")) {
            const auto attributes = xml.attributes();
            PdfWord word;
            word.page = result.pages;
            word.left = attributes.value(QLatin1String("xMin")).toDouble() / kPointsPerInch;
            word.top = attributes.value(QLatin1String("yMin")).toDouble() / kPointsPerInch;
            word.right = attributes.value(QLatin1String("xMax")).toDouble() / kPointsPerInch;
            word.bottom = attributes.value(QLatin1String("yMax")).toDouble() / kPointsPerInch;
            word.text = xml.readElementText();
            result.words << word;
        }
    }
    result.ok = !xml.hasError();
    return result;
}
