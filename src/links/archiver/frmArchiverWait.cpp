/*
 * Shows a fixed-size wait box while the data folder is in use and closes it by itself once the
 * folder is free. waitUntilFree checks the folder once before anything is shown, then starts a
 * timer whose poll accepts the dialog as soon as the check passes. Cancel rejects the dialog, and
 * the modal result becomes the answer.
 */
#include "links/archiver/frmArchiverWait.h"

#include "core/DataFolderLock.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Often enough that the work starts as soon as the program is gone, rarely enough to cost nothing.
constexpr int kPollMs = 200;
}

frmArchiverWait::frmArchiverWait(const QString& dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint)
    , lblMessage(new QLabel(this))
    , btnCancel(ui::makeButton(this, "btnCancel", QStringLiteral("취소")))
    , m_folder(dataFolder)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmArchiverWait"));
    setWindowTitle(QStringLiteral("Brunzel"));
    setFont(ui::formFont(QStringLiteral("굴림"), 9.75));
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setText(QStringLiteral("Orvane 프로그램이 끝나기를 기다리고 있습니다.\n"
                                       "프로그램을 모두 종료하면 작업을 시작합니다."));
    lblMessage->setAlignment(Qt::AlignCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(lblMessage);
    layout->addLayout(buttons);
    // The box takes the size its label and button ask for, and the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Rejecting ends runModal with something other than Accepted, so waitUntilFree returns false.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &frmArchiverWait::poll);
}

bool frmArchiverWait::waitUntilFree()
{
    // A folder that is already free never shows the window, so an archiver started after the
    // program ended goes straight to work.
    if (!IsDataFolderInUse(m_folder)) return true;
    m_timer->start();
    btnCancel->setFocus();
    const bool free = ui::runModal(this) == QDialog::Accepted;
    // Stopped once the modal loop has returned, so no later poll calls accept on a box that is no
    // longer shown.
    m_timer->stop();
    return free;
}

void frmArchiverWait::poll()
{
    // While the folder is still in use, nothing happens and the next tick checks again.
    if (!IsDataFolderInUse(m_folder)) accept();
}
