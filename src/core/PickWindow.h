// The protocol every pick window shares: the caller names up to three of its fields, asks with the
// text typed so far, and either has its fields filled at once or shows the window under its field,
// where Enter or a double click writes a row back and Esc leaves without writing.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class QLineEdit;

namespace grid {
class Grid;
}

// What InitForm answers.
enum PickAnswer : quint8 {
    PickNone = 0, // nothing matched; no field was written
    PickOne = 1, // a non-empty text matched exactly one row; the fields already hold it
    PickList = 2, // the list is filled and waits to be shown
    // The search could not be made (a broken pasted character, the file busy at another desk) and the
    // operator has been told why: nothing was written, and nothing more is said or offered, least of
    // all to register what was never looked for.
    PickRefused = 3
};

// A field of the caller that a pick window writes into: a text box (masked boxes included) or one
// cell of a grid. An empty target, or one whose widget has gone, is never written.
class PickTarget
{
public:
    PickTarget() = default;
    PickTarget(QLineEdit* box); // NOLINT: implicit, so a caller passes its box as it is
    PickTarget(grid::Grid* grid, int col, int row);

    bool isSet() const { return !m_box.isNull() || !m_grid.isNull(); }
    QString text() const;
    void setText(const QString& text) const;
    // The widget to place the window under: the box, or the grid.
    QWidget* widget() const;

private:
    QPointer<QLineEdit> m_box;
    QPointer<grid::Grid> m_grid;
    int m_col = 0;
    int m_row = 0;
};

// A box showing a pick's name beside a hidden box holding its code. Typing over the name (or emptying
// it) drops the pick at once, so that no command acts for a name the box no longer shows.
void DropPickWhenTypedOver(QLineEdit* shown, QLineEdit* code);
// Whether the box shows a name no pick stands for (typed over since its pick, or typed and never
// searched). A command then searches it as Enter in the box does and acts only once a pick is made:
// neither for the old pick nor, its code being empty, for every record.
bool PickPending(const QLineEdit* shown, const QLineEdit* code);
// A command's first step: when a pick is pending, the box takes the focus and is searched by
// `search` (the box's own Enter), and true says the command waits to be given again.
bool SearchPendingPick(QLineEdit* shown, const QLineEdit* code, const std::function<void()>& search);

class PickWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxTargets = 3;

    // Places the window just below the field (PlaceUnder) and shows it modally; returns once it has
    // closed, the targets then holding the chosen row or what they held before.
    void ShowUnder(const QWidget* field);

    PickTarget target(int index) const;
    // Closing the window, however it closes, forgets the targets.
    void done(int result) override;
    // Set only while a search typed into the window's own box runs.
    bool ownSearch() const { return m_ownSearch; }

protected:
    PickWindow(QWidget* parent, Qt::WindowFlags flags);

    // The search box and the list whose keys and clicks follow the protocol.
    void attach(QLineEdit* searchBox, grid::Grid* list);
    QLineEdit* searchBox() const { return m_box; }
    grid::Grid* list() const { return m_list; }

    void setTarget(int index, const PickTarget& target);
    void forgetTargets();
    // Writes into the target when it was given; otherwise nothing.
    void writeTarget(int index, const QString& text) const;

    // Whether Esc pressed in the list closes the window (it always does in the search box).
    void setEscInListCloses(bool on) { m_escInListCloses = on; }

    // Writes the row to the targets and closes the window; a row that holds no record is left alone.
    void pickRow(int row);

    // A search typed into the window's own box (Enter with text); the own-search flag is set meanwhile.
    virtual void ownSearchEntered(const QString& text) = 0;
    // Enter in the empty box while the list's current row holds no record.
    virtual void emptyEnterOnEmptyRow() = 0;
    virtual bool rowHoldsRecord(int row) const = 0;
    // Writes the row's values into the targets.
    virtual void writeRow(int row) = 0;
    // A single click on a row of the list.
    virtual void listClicked(int /*row*/) { }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchBoxEnter();
    void passKeyToList(int key);

    QLineEdit* m_box = nullptr;
    grid::Grid* m_list = nullptr;
    std::array<PickTarget, kMaxTargets> m_targets;
    bool m_ownSearch = false;
    bool m_escInListCloses = true;
};
