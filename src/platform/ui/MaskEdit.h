// A line edit with a fixed pattern of digit places and literals ("###-##-#####"): the literals show
// while the box is empty, and a box holding nothing but literals and blanks counts as empty.
#pragma once

#include <QLineEdit>

#include <optional>

namespace ui {

class MaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& pattern, QWidget* parent = nullptr);

    // "#" is a place for one digit; every other character is a literal shown in its place. An empty
    // pattern makes a plain box. The typed characters are cleared.
    void setPattern(const QString& pattern);
    QString pattern() const { return m_pattern; }

    // The digits typed, in order, without the literals and the blanks ("1234567890" for
    // "123-45-67890"); the text of a plain box.
    QString clipText() const;
    // Nothing typed: the box shows only its literals and blanks.
    bool isBlank() const { return clipText().trimmed().isEmpty(); }

    // The widest text the box must show whole, in its own font: the longest pattern it has held
    // with every place filled, unless set here (a telephone box that starts plain and masks a
    // number by its count of digits). Layouts never make the box narrower than that.
    void setWidestText(const QString& text);
    QString widestText() const;
    // A pattern with every digit place filled by the font's widest digit.
    static QString filledPattern(const QString& pattern, const QFontMetrics& metrics);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    // Entered from the keyboard (Tab, Enter, an arrow, a shortcut) or by the window itself, the box
    // is typed over whole: its text is selected, or, when nothing is typed yet, the cursor stands on
    // the first place. A click leaves the cursor where the operator clicked.
    // Back in its window after a message or another window took the focus away, the box keeps its
    // cursor and selection as they stood.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Every character of the text has a place in the pattern: a digit or one of its literals. A key,
    // an input method, a paste or a drop that brings any other leaves the box as it was, and is told
    // through ui::refuseEntry (blanks around a pasted text do not count).
    bool placeable(const QString& text) const;
    // A paste by key, menu or middle button: the text without the blanks around it, or nothing, aloud.
    void pasteChecked(const QString& text);

    QString m_pattern;
    QString m_longestPattern;
    QString m_widest;
    // The text the box showed when another window took the focus away.
    std::optional<QString> m_leftWithWindow;
};

} // namespace ui
