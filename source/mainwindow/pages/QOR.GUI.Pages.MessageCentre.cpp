/*
 * Shows the hub's messages in a floating frame with a list and a detail area below it. SetEntries
 * refills the list and stores each detail text in its item, from where ItemClicked fetches it, so
 * no copy of the messages is kept beside the list. The frame starts hidden: Place sets its
 * geometry and Open brings it up. Clearing empties the view before the Cleared signal goes out.
 */
#include "QOR.GUI.Pages.MessageCentre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

TMessageCentre::TMessageCentre(QWidget* AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("popMessageCenter"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    resize(380, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* head = new QHBoxLayout();
    auto* caption = new QLabel(QStringLiteral("Benachrichtigungen"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("sbMessageCenterClear"));
    clear->setText(QStringLiteral("Leeren"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("sbMessageCenterClose"));
    close->setText(QStringLiteral("Schließen"));
    head->addWidget(caption, 1);
    head->addWidget(clear);
    head->addWidget(close);
    layout->addLayout(head);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lbMessageCenter"));
    layout->addWidget(FList, 1);
    FDetails = new QWidget(this);
    FDetails->setObjectName(QStringLiteral("layDetailsMessageCenter"));
    auto* details = new QVBoxLayout(FDetails);
    details->setContentsMargins(0, 4, 0, 0);
    FDetail = new QLabel(FDetails);
    FDetail->setObjectName(QStringLiteral("lblMessageCenterDetail"));
    FDetail->setWordWrap(true);
    details->addWidget(FDetail);
    // The detail area takes no room until a message is clicked; clearing or closing the centre
    // hides it again.
    FDetails->hide();
    layout->addWidget(FDetails);
    hide();

    connect(FList, &QListWidget::itemClicked, this, &TMessageCentre::ItemClicked);
    connect(clear, &QToolButton::clicked, this, [this] {
        FList->clear();
        FDetails->hide();
        Q_EMIT Cleared();
    });
    // Closing leaves the entries in the list, so the next Open shows them again, without the
    // detail.
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        FDetails->hide();
    });
}

void TMessageCentre::SetEntries(const std::vector<THubMessage>& AEntries)
{
    FList->clear();
    static const std::array<QStyle::StandardPixmap, 5> images = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
        QStyle::SP_ArrowUp, QStyle::SP_TrashIcon};
    for (const THubMessage& entry : AEntries) {
        // The image number is capped at 4, the last of the five icons, so that at() cannot throw:
        // 1 gives the warning sign, 7 the trash can. Passing FList to the item adds it to the
        // list, which then owns it.
        auto* item = new QListWidgetItem(style()->standardIcon(images.at(std::min<size_t>(entry.Image, 4))),
                                         entry.Text, FList);
        item->setData(Qt::UserRole, entry.Detail);
    }
}

void TMessageCentre::Place(int ALeft, const QSize& AHost)
{
    // A host of 300 x 600 gives a frame of 300 x 420. The top edge is 8 below the host's, an
    // offset the height does not take into account.
    const QSize size(std::min(380, AHost.width()), std::min(420, AHost.height()));
    setGeometry(QRect(QPoint(ALeft, 8), size));
}

void TMessageCentre::Open()
{
    show();
    // The pages are siblings that may lie above the frame, so showing it alone is not enough.
    raise();
}

void TMessageCentre::ItemClicked(QListWidgetItem* AItem)
{
    if (!AItem)
        return;
    FDetails->show();
    FDetail->setText(AItem->data(Qt::UserRole).toString());
}
