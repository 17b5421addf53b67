// The callers' waiting list as the operator sees it: a window of its own beside the main window,
// listing every waiting number with its time, oldest first, where single entries or all of them
// can be deleted. Closing it only hides it; the program's end discards it and keeps its position.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class FrmSeeIDStanbyList : public QWidget
{
    Q_OBJECT

public:
    // Loading: the list of what waits now, at the position saved last (when both values are > 0).
    FrmSeeIDStanbyList();
    ~FrmSeeIDStanbyList() override;

    void btnDel_Click();
    void btnAllDel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showQueue();

    QLabel* SSPanel1;
    QListWidget* List1;
    QPushButton* btnDel;
    QPushButton* btnAllDel;
};
