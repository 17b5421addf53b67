#include "platform/ui/MaskEdit.h"

namespace ui {

MaskEdit::MaskEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

MaskEdit::MaskEdit(const QString& pattern, QWidget* parent)
    : QLineEdit(parent)
{
    setPattern(pattern);
}

void MaskEdit::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    // A digit place may stay blank (partly typed numbers are kept as typed); every literal is escaped,
    // since letters and signs have meanings of their own in an input mask.
    QString mask;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#')) {
            mask += QLatin1Char('0');
        } else {
            mask += QLatin1Char('\\');
            mask += c;
        }
    }
    setInputMask(mask);
    clear();
}

QString MaskEdit::clipText() const
{
    if (m_pattern.isEmpty()) return text();
    // displayText() keeps every place, blanks included, so it lines up with the pattern.
    const QString shown = displayText();
    QString typed;
    for (qsizetype i = 0; i < m_pattern.size() && i < shown.size(); ++i) {
        if (m_pattern.at(i) == QLatin1Char('#') && shown.at(i) != QLatin1Char(' ')) typed += shown.at(i);
    }
    return typed;
}

} // namespace ui
