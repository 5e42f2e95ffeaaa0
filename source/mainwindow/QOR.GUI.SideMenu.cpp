/*
 * Builds the menu's widgets once in the constructor; later calls change their heights, widths,
 * badges and marks. Widgets are found by index: expanders by their tag, rows and labels by area
 * and vehicle class. Header clicks leave as ExpanderClicked, while keys and clicks on the class
 * labels pass through eventFilter and leave as ClassChosen. FSmall and FDrawerShown together
 * decide the width in ApplyWidth, and FNew remembers the badges while the small menu hides them.
 */
#include "QOR.GUI.SideMenu.h"

#include "QOR.GUI.ProductLogo.h"
#include "QOR.OSX.Data.VehicleCounterMenu.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.Utils.GUI.h"
#include "qorexpender.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace mainwindow;

namespace {

constexpr int BadgeSize = 18;

// A red dot with a white asterisk; its text is the mark the hub sets, drawn
// by hand because few fonts carry the full-width asterisk.
class TMenuBadge : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Does not call QLabel's own painting, so the badge's text never appears on screen and serves
    // only as a state that can be read back.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFFE5312B));
        // Half a pixel less on each side keeps the smoothed edge of the circle inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre = QRectF(rect()).center();
        for (int spoke = 0; spoke < 3; ++spoke) {
            QLineF line(centre, centre + QPointF(4.5, 0));
            // The angles are 90, 150 and 210 degrees. setAngle keeps the length of 4.5, and the
            // line is then drawn from that end through the centre to its mirror point, so three
            // strokes give six arms.
            line.setAngle(90 + spoke * 60);
            painter.drawLine(QLineF(line.p2(), centre - (line.p2() - centre)));
        }
    }
};

QLabel* MakeBadge(QLabel* AOwner, TSearchEntryType AType)
{
    // AOwner becomes the Qt parent and deletes the badge with itself. The badge stays hidden until
    // SetBadge shows it.
    auto* badge = new TMenuBadge(QStringLiteral("0"), AOwner);
    badge->setObjectName(QStringLiteral("bdButtonVehicles") + QString::fromLatin1(ClassNames[AType].Key));
    badge->setFixedSize(BadgeSize, BadgeSize);
    badge->hide();
    return badge;
}

QPixmap LogoPixmap()
{
    QPixmap logo(150, 36);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark covers 2 to 34 across, the text starts at 42, and its 108 pixels end exactly at the
    // pixmap's width of 150.
    painter.drawPixmap(2, 2, ProductMark(32));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QColor(0xFF2D71BA));
    painter.drawText(QRectF(42, 2, 108, 32), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("QOR Plus"));
    return logo;
}

}  // namespace

TSideMenu::TSideMenu(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("mvMain"));
    setFixedWidth(MenuWidth);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 4);
    column->setSpacing(0);
    sbMenuMaster = new QToolButton(this);
    sbMenuMaster->setObjectName(QStringLiteral("sbMenuMaster"));
    sbMenuMaster->setText(QStringLiteral("\u2630"));
    sbMenuMaster->setAutoRaise(true);
    sbMenuMaster->hide();
    // One button both opens and shuts the drawer, by asking for the opposite of the present state.
    connect(sbMenuMaster, &QToolButton::clicked, this, [this] { ShowDrawer(!FDrawerShown); });
    column->addWidget(sbMenuMaster);

    // The expanders scroll when the window is too low for all of them.
    auto* scroll = new QScrollArea(this);
    FScroll = scroll;
    scroll->setObjectName(QStringLiteral("sbMenu"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    lMenu = new QWidget(holder);
    lMenu->setObjectName(QStringLiteral("lMenu"));
    auto* menu = new QVBoxLayout(lMenu);
    menu->setContentsMargins(0, 0, 0, 0);
    menu->setSpacing(0);
    holderLayout->addWidget(lMenu);
    holderLayout->addStretch(1);
    scroll->setWidget(holder);
    // While the scroll area is visible its stretch of 100 against 1 gives it nearly all the spare
    // height; hidden, it takes none.
    column->addWidget(scroll, 100);
    // Keeps the master button at the top while the small menu is closed.
    column->addStretch(1);
    for (int tag = 0; tag < int(ExpanderDefs.size()); ++tag) {
        // The loop index is the tag, the place in ExpanderDefs and the place in Expanders at once.
        // The entries of ExpanderDefs must therefore stay in the order of TMenuTag.
        auto* expander = new TQORExpander(lMenu);
        expander->setObjectName(QString::fromLatin1(ExpanderDefs[tag].Name));
        expander->SetText(QString::fromUtf8(ExpanderDefs[tag].Caption));
        TGUIUtils::SetTag(expander, tag);
        expander->setFixedHeight(CollapsedHeight);
        // Captions start at the left like the class rows below them.
        if (auto* header = expander->findChild<QToolButton*>()) {
            header->setFocusPolicy(Qt::TabFocus);
            QFont bold = header->font();
            bold.setBold(true);
            header->setFont(bold);
            // The header grows no wider than its text needs, and the stretch added behind it takes
            // the rest of the line, which keeps the caption at the left.
            header->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            if (auto* head = qobject_cast<QHBoxLayout*>(header->parentWidget()->layout()))
                head->addStretch(1);
        }
        menu->addWidget(expander);
        Expanders[tag] = expander;
    }
    // Hidden but still created, so the tags after it keep their places in Expanders.
    Expanders[mtAuctions]->hide();
    // These two have a fixed height of their own; CloseExpanders leaves them out when it sets
    // CollapsedHeight.
    Expanders[mtPriceRanking]->setFixedHeight(30);
    Expanders[mtTopOffers]->setFixedHeight(30);
    // Needs the expanders from the loop above, since the rows are built into their content
    // widgets.
    BuildClassRows(maVehicles, Expanders[mtVehicles]);
    BuildClassRows(maParkingPlace, Expanders[mtParkingPlace]);
    BuildClassRows(maSearchMasks, Expanders[mtSearchMasks]);

    // Clicks: the expander has toggled itself already; the window then
    // expands the clicked one and collapses the rest.
    for (int tag = 0; tag < int(Expanders.size()); ++tag) {
        TQORExpander* expander = Expanders[tag];
        if (auto* header = expander->findChild<QToolButton*>())
            connect(header, &QToolButton::clicked, this, [this, tag] { Q_EMIT ExpanderClicked(tag); });
        // The signal goes out first, so directly connected slots have run before ResizeExpander
        // reads whether the expander is open. Tags without a class area only get the resize.
        expander->OnExpandChange = [this, expander, tag] {
            if (tag == mtVehicles)
                Q_EMIT AreaExpanded(maVehicles);
            else if (tag == mtParkingPlace)
                Q_EMIT AreaExpanded(maParkingPlace);
            else if (tag == mtSearchMasks)
                Q_EMIT AreaExpanded(maSearchMasks);
            ResizeExpander(expander);
        };
    }

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setContentsMargins(14, 4, 4, 2);
    lblVersion->setWordWrap(true);
    QFont small = lblVersion->font();
    // Taken from the label's own font, so the version line stays one and a half points below the
    // size in use.
    small.setPointSizeF(small.pointSizeF() - 1.5);
    lblVersion->setFont(small);
    column->addWidget(lblVersion);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(LogoPixmap());
    imgLogo->setContentsMargins(10, 2, 4, 0);
    // Stays hidden until ShowLogo, or until ApplyWidth runs for the big menu.
    imgLogo->hide();
    column->addWidget(imgLogo);
}

void TSideMenu::BuildClassRows(TMenuArea AArea, TQORExpander* AExpander)
{
    QWidget* content = AExpander->Content();
    // A widget takes only one layout, so this may run once for each expander, and its content must
    // not have a layout yet.
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 2);
    rows->setSpacing(0);
    const QString area = QString::fromLatin1(AreaNames[AArea]);
    for (TSearchEntryType type : VehicleClasses) {
        const QString key = QString::fromLatin1(ClassNames[type].Key);
        auto* row = new QWidget(content);
        // Object names are put together from area and class key, so the same class has a different
        // name in each of the three areas.
        row->setObjectName(QStringLiteral("rButton") + area + key);
        row->setFixedHeight(25);
        row->setAutoFillBackground(true);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QString::fromUtf8(ClassNames[type].Caption), row);
        label->setObjectName(QStringLiteral("lblButton") + area + key);
        label->setContentsMargins(30, 0, 0, 0);
        label->setCursor(Qt::PointingHandCursor);
        // Reached by Tab and chosen with Space or Return, like a button.
        label->setFocusPolicy(Qt::TabFocus);
        label->setAccessibleName(QString::fromUtf8(ClassNames[type].Caption));
        TGUIUtils::SetTag(label, type);
        rowLayout->addWidget(label);
        if (AArea == maVehicles) {
            // The badge lies in a layout inside the label itself, and the stretch pushes it to the
            // right end, 14 pixels from the edge. The other areas get no badge, so
            // bdButtonVehicles needs no area index.
            auto* labelLayout = new QHBoxLayout(label);
            labelLayout->setContentsMargins(0, 0, 14, 0);
            labelLayout->addStretch(1);
            bdButtonVehicles[type] = MakeBadge(label, type);
            labelLayout->addWidget(bdButtonVehicles[type]);
        }
        // A QLabel has no clicked signal; this filter is what turns its key and mouse events into
        // ClassChosen.
        label->installEventFilter(this);
        rows->addWidget(row);
        // MarkClass and eventFilter look the widgets up here, so each row and label must be
        // entered under its own area and class.
        ClassRows[AArea][type] = row;
        ClassLabels[AArea][type] = label;
    }
}

// --- expanders ------------------------------------------------------------------

void TSideMenu::CloseExpanders(int AIgnoreID)
{
    // Only direct children count, so an expander placed inside another one's content would be left
    // alone.
    for (TQORExpander* expander : lMenu->findChildren<TQORExpander*>(Qt::FindDirectChildrenOnly)) {
        // The separate test for -1 makes that value match nothing, whatever tag an expander
        // carries. With AIgnoreID 1, which is mtVehicles, that expander opens and the others
        // close.
        const bool expand = AIgnoreID != -1 && TGUIUtils::Tag(expander) == AIgnoreID;
        expander->SetExpanded(expand);
        // Only collapsed expanders get a height here; that of an opened one is the business of
        // ResizeExpander.
        if (!expand && expander != Expanders[mtPriceRanking] && expander != Expanders[mtTopOffers])
            expander->setFixedHeight(CollapsedHeight);
    }
}

void TSideMenu::ResizeExpander(TQORExpander* AExpander)
{
    // The tag serves as index into ExpanderDefs, so the expander must have been tagged in the
    // constructor. An entry with a height of 0 or less leaves the present height untouched.
    const int height = ExpanderDefs[TGUIUtils::Tag(AExpander)].Height;
    if (height > 0)
        AExpander->setFixedHeight(AExpander->IsExpanded() ? height : CollapsedHeight);
}

// --- class rows, badges and size -----------------------------------------------

void TSideMenu::MarkClass(TMenuArea AArea, TSearchEntryType AType)
{
    // The whole area is cleared first, so the former choice need not be remembered. The marks of
    // the other two areas stay.
    for (QWidget* row : ClassRows[AArea])
        row->setStyleSheet(QString());
    ClassRows[AArea][AType]->setStyleSheet(
        QStringLiteral("QWidget{background:%1;} QLabel{color:black;}").arg(Colour(SelectedRowColour).name()));
}

void TSideMenu::SetBadge(TSearchEntryType AType, bool ANew)
{
    // Stored before the small menu is considered, so a badge set while small is not lost and
    // SetSmall can bring it back.
    FNew[AType] = ANew;
    QLabel* badge = bdButtonVehicles[AType];
    // FSmall stays true while the drawer is open, so the drawer shows no badges either.
    const bool show = !FSmall && ANew;
    // Text and visibility change together: an empty text means a hidden badge.
    badge->setText(show ? QStringLiteral("\uFF0A") : QString());
    badge->setVisible(show);
}

void TSideMenu::ShowBadges(const TVehicleCounterMenu* ACounters)
{
    // Null counters clear the badges of all classes; otherwise a count of 1 is enough for a badge.
    for (TSearchEntryType type : VehicleClasses)
        SetBadge(type, ACounters && ACounters->VehiclesCount.value(type) >= 1);
}

void TSideMenu::SetVersionText(const QString& AText)
{
    lblVersion->setText(AText);
}

void TSideMenu::ShowLogo()
{
    imgLogo->show();
}

void TSideMenu::ApplyWidth()
{
    // The small menu is a pane of its master button; the drawer opens it
    // over its full width and pushes the pages aside.
    const bool full = !FSmall || FDrawerShown;
    // Small with a shut drawer gives MenuCollapsedWidth; small with an open drawer gives the same
    // MenuWidth as the big menu.
    setFixedWidth(full ? MenuWidth : MenuCollapsedWidth);
    FScroll->setVisible(full);
    lblVersion->setVisible(full);
    // Depends on FSmall alone, unlike the two lines above, so the logo stays away in an open
    // drawer too.
    imgLogo->setVisible(!FSmall);
    sbMenuMaster->setVisible(FSmall);
}

void TSideMenu::ShowDrawer(bool AShow)
{
    // Nothing happens when the state is already right or when a big menu is asked to open its
    // drawer. Callers can therefore shut the drawer without checking it first.
    if (AShow == FDrawerShown || (AShow && !FSmall))
        return;
    FDrawerShown = AShow;
    ApplyWidth();
}

void TSideMenu::SetSmall(bool ASmall)
{
    // Both flags must be set before ApplyWidth, which reads them together; a drawer left open
    // would keep the small menu at full width.
    FSmall = ASmall;
    FDrawerShown = false;
    ApplyWidth();
    // Each class gets its own remembered value again, because SetBadge works out the visibility
    // anew from the changed FSmall.
    for (TSearchEntryType type : VehicleClasses)
        SetBadge(type, FNew[type]);
    // Sent last, so a listener finds the new width and badges in place. It is also sent when
    // ASmall equals the former state.
    Q_EMIT SizeChanged(ASmall);
}

bool TSideMenu::eventFilter(QObject* AObject, QEvent* AEvent)
{
    // The class rows by keys: Space or Return chooses, the focused one is
    // underlined (a style sheet would drop the menu's colours).
    const QEvent::Type type = AEvent->type();
    if (type == QEvent::KeyPress || type == QEvent::FocusIn || type == QEvent::FocusOut)
        for (TMenuArea area : {maVehicles, maParkingPlace, maSearchMasks})
            for (TSearchEntryType vehicle : VehicleClasses) {
                // The filter gets only the object, so area and class are found by comparing it
                // with the stored labels.
                QLabel* label = ClassLabels[area][vehicle];
                if (AObject != label)
                    continue;
                if (type != QEvent::KeyPress) {
                    QFont font = label->font();
                    font.setUnderline(type == QEvent::FocusIn);
                    label->setFont(font);
                    // The underline is an addition: false lets the label handle its focus event as
                    // usual.
                    return false;
                }
                const int key = static_cast<QKeyEvent*>(AEvent)->key();
                // Other keys go on to the label, so Tab still moves the focus.
                if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
                    return false;
                // A choice by key leaves an open drawer as it is; only the mouse branch below
                // shuts it.
                Q_EMIT ClassChosen(area, vehicle, false);
                return true;
            }
    if (type == QEvent::MouseButtonRelease)
        for (TMenuArea area : {maVehicles, maParkingPlace, maSearchMasks})
            for (TSearchEntryType vehicle : VehicleClasses)
                if (AObject == ClassLabels[area][vehicle]) {
                    Q_EMIT ClassChosen(area, vehicle, true);
                    // Follows the signal, so directly connected slots still see the drawer open
                    // while they handle the choice.
                    ShowDrawer(false);
                    return true;
                }
    return QWidget::eventFilter(AObject, AEvent);
}
