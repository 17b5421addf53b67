// The archiver's first window: it says that the archiver waits for the program to end, and goes by
// itself once every copy has let go of the data folder. Cancel gives up.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

class frmArchiverWait : public QDialog
{
    Q_OBJECT
public:
    explicit frmArchiverWait(const QString& dataFolder, QWidget* parent = nullptr);

    // True once the folder is free: at once when it already is (the window is not shown), else when
    // the window saw it go free; false when the operator cancelled.
    bool waitUntilFree();

    QLabel* lblMessage;
    QPushButton* btnCancel;

private:
    void poll();

    QString m_folder;
    QTimer* m_timer;
};
