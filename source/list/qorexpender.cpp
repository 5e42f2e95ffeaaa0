/*
 * Builds a foldable section: a header row with an icon and a text button over a content widget
 * that starts hidden. A click on the header goes through SetExpanded, which moves the flag, the
 * content's visibility and the icon together.
 */
#include "qorexpender.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TQORExpander::TQORExpander(QWidget* AParent) : QWidget(AParent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* head = new QWidget(this);
    auto* headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(4, 2, 4, 2);
    FImage = new QLabel(head);
    FImage->setObjectName(QStringLiteral("image"));
    FImage->setFixedSize(16, 16);
    FImage->setScaledContents(true);
    FHeader = new QToolButton(head);
    FHeader->setFocusPolicy(Qt::NoFocus);
    FHeader->setAutoRaise(true);
    FHeader->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    headLayout->addWidget(FImage);
    headLayout->addWidget(FHeader);
    layout->addWidget(head);
    FContent = new QWidget(this);
    FContent->setVisible(false);
    layout->addWidget(FContent);
    // The next state comes from FExpanded, not from a check state of the button, so clicks and
    // calls from code cannot drift apart.
    connect(FHeader, &QToolButton::clicked, this, [this] { SetExpanded(!FExpanded); });
    ApplyStyle();
}

QString TQORExpander::Text() const
{
    return FHeader->text();
}

void TQORExpander::SetText(const QString& AText)
{
    FHeader->setText(AText);
}

void TQORExpander::ApplyStyle()
{
    FImage->setPixmap(FIconInactive);
}

void TQORExpander::SetExpanded(bool AValue)
{
    // Setting the same value again ends here, so OnExpandChange runs once per opening.
    if (AValue == FExpanded)
        return;
    FExpanded = AValue;
    FContent->setVisible(AValue);
    FImage->setPixmap(AValue ? FIconActive : FIconInactive);
    // Folding raises nothing. The callback comes last, so it already finds the content visible and
    // the active icon set.
    if (AValue && OnExpandChange)
        OnExpandChange();
}

void TQORExpander::SetIconActive(const QPixmap& AIcon)
{
    FIconActive = AIcon;
    ApplyStyle();
}

void TQORExpander::SetIconInactive(const QPixmap& AIcon)
{
    FIconInactive = AIcon;
    ApplyStyle();
}

QPixmap TQORExpander::ShownIcon() const
{
    return FImage->pixmap();
}
