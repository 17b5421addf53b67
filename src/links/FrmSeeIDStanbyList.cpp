/*
 * Shows CallerQueue's pending caller entries in a fixed-size top-level window. It registers as the
 * queue's watcher so every queue change relists it, and its delete buttons act on the queue rather
 * than on the list, leaving the watcher to refresh the view. The window's position is read from
 * the settings in twips and saved back the same way when it truly closes.
 */
#include "links/FrmSeeIDStanbyList.h"

#include "core/Global.h"
#include "links/CallerQueue.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Widgets.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLeftKey = QStringLiteral("발신번호대기창x");
const QString kTopKey = QStringLiteral("발신번호대기창y");
// Positions are stored in twips and converted at 15 per pixel.
constexpr int kTwipsPerPixel = 15;
// 4845 by 4935 twips outside.
constexpr int kWidth = 4845 / kTwipsPerPixel;
// 4845 and 4935 twips give 323 by 329 pixels.
constexpr int kHeight = 4935 / kTwipsPerPixel;

// A saved position in twips; -1 when missing or not a number.
int savedTwips(const QString& key)
{
    bool ok = false;
    // The "-1" default makes a missing key read as -1, like text that is not a number.
    const int value = settings::value(AppTitle, settings::SetupSection, key, QStringLiteral("-1")).trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

FrmSeeIDStanbyList::FrmSeeIDStanbyList()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , SSPanel1(new QLabel(QStringLiteral("자동 발신번호 처리 대기 목록"), this))
    , List1(new QListWidget(this))
    , btnDel(ui::makeButton(this, "btnDel", QStringLiteral("삭제(&E)")))
    , btnAllDel(ui::makeButton(this, "btnAllDel", QStringLiteral("전체삭제(&A)")))
{
    setWindowTitle(QStringLiteral("발신번호 처리 대기"));
    setFont(ui::formFont(QStringLiteral("굴림"), 9));

    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    ui::raisePanel(SSPanel1);
    SSPanel1->setAlignment(Qt::AlignCenter);
    SSPanel1->setMinimumHeight(28);

    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(ui::formFont(QStringLiteral("굴림"), 12));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setSortingEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDel);
    buttons->addWidget(btnAllDel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(SSPanel1);
    layout->addWidget(List1, 1);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeight);
    setFocusProxy(List1);

    connect(btnDel, &QPushButton::clicked, this, &FrmSeeIDStanbyList::btnDel_Click);
    connect(btnAllDel, &QPushButton::clicked, this, &FrmSeeIDStanbyList::btnAllDel_Click);

    // Filled once before registering, so the list shows the current queue straight away.
    showQueue();
    CallerQueue::instance().setWatcher(this, [this] { showQueue(); });

    const int left = savedTwips(kLeftKey);
    const int top = savedTwips(kTopKey);
    // Only positive saved coordinates are used: 1500 and 3000 twips place the window at 100, 200
    // pixels; anything else keeps the default position.
    if (left > 0 && top > 0) move(left / kTwipsPerPixel, top / kTwipsPerPixel);
}

FrmSeeIDStanbyList::~FrmSeeIDStanbyList()
{
    // The watcher is dropped so the queue never calls back into a destroyed window.
    CallerQueue::instance().dropWatcher(this);
}

void FrmSeeIDStanbyList::showQueue()
{
    List1->clear();
    List1->addItems(CallerQueue::instance().items());
}

void FrmSeeIDStanbyList::btnDel_Click()
{
    QList<int> rows;
    // Sorting is off and showQueue lists the items in queue order, so list rows are queue rows.
    for (const QModelIndex& index : List1->selectionModel()->selectedIndexes())
        rows << index.row();
    if (rows.isEmpty()) {
        ui::showMessage(
            QStringLiteral("삭제할 항목을 선택해 주세요."), AppTitle, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // The queue removes the rows and its watcher call relists the window.
    CallerQueue::instance().removeRows(rows);
}

void FrmSeeIDStanbyList::btnAllDel_Click()
{
    CallerQueue::instance().clear();
}

void FrmSeeIDStanbyList::closeEvent(QCloseEvent* event)
{
    // The close box only hides it: the callers still wait, and showing it again lists them.
    if (isVisible()) {
        event->ignore();
        hide();
        return;
    }
    const QPoint at = pos();
    // Saved only for a positive position on a window that is not minimised; for example, 100, 200
    // pixels are stored as 1500 and 3000 twips.
    if (at.x() > 0 && at.y() > 0 && !isMinimized()) {
        settings::setValue(AppTitle, settings::SetupSection, kLeftKey, QString::number(at.x() * kTwipsPerPixel));
        settings::setValue(AppTitle, settings::SetupSection, kTopKey, QString::number(at.y() * kTwipsPerPixel));
    }
    event->accept();
}
