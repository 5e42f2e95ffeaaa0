/*
 * Makes the named Qt controls the settings pages are built from, and the overlay and drawing area
 * used for a signature. The makers go through Named, which creates a widget without a parent, so
 * the layout or container a widget is put into later takes ownership of it. TPropertiesLightbox
 * covers its host window, centres one frame on it and follows the host's size through an event
 * filter. TSignatureCreateFrame collects strokes in an image of its own size, which its paint
 * event copies to the screen.
 */
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qorprops {

QLabel* Text(const char* AText, const char* AName)
{
    auto* label = Named<QLabel>(AName);
    label->setText(QString::fromUtf8(AText));
    return label;
}

QCheckBox* Check(const char* AName, const char* AText, const char* AHint)
{
    auto* check = Named<QCheckBox>(AName);
    check->setText(QString::fromUtf8(AText));
    check->setToolTip(QString::fromUtf8(AHint));
    return check;
}

QRadioButton* Radio(const char* AName, const char* AText)
{
    auto* radio = Named<QRadioButton>(AName);
    radio->setText(QString::fromUtf8(AText));
    return radio;
}

QComboBox* Combo(const char* AName, const QStringList& AItems)
{
    auto* combo = Named<QComboBox>(AName);
    combo->addItems(AItems);
    return combo;
}

QLineEdit* Edit(const char* AName, bool AClear)
{
    auto* edit = Named<QLineEdit>(AName);
    edit->setClearButtonEnabled(AClear);
    return edit;
}

QLineEdit* ReadOnly(QLineEdit* AEdit)
{
    AEdit->setReadOnly(true);
    return AEdit;
}

QSpinBox* Spin(const char* AName, int AMin, int AMax, int AStep)
{
    auto* spin = Named<QSpinBox>(AName);
    spin->setRange(AMin, AMax);
    spin->setSingleStep(AStep);
    return spin;
}

QToolButton* Tool(const char* AName, const char* AHint, QStyle::StandardPixmap AIcon)
{
    auto* button = Named<QToolButton>(AName);
    button->setToolTip(QString::fromUtf8(AHint));
    // The button has no parent yet, so the icon comes from the application's style and the
    // QApplication must already exist.
    button->setIcon(QApplication::style()->standardIcon(AIcon));
    return button;
}

QPushButton* Push(const char* AName, const char* AText)
{
    auto* button = Named<QPushButton>(AName);
    button->setText(QString::fromUtf8(AText));
    // Inside a dialog a push button is an auto-default by nature, and Enter in a field could press
    // it; this switches that off.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* Group(const char* AName, const QString& ATitle, QLayout* ALayout)
{
    auto* group = Named<QGroupBox>(AName);
    group->setTitle(ATitle);
    // Installing the layout makes the group the parent of the widgets in it, so they are destroyed
    // with the group.
    group->setLayout(ALayout);
    return group;
}

QWidget* Row(std::initializer_list<QWidget*> AParts, bool AStretch)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout already belongs to row, so adding a part also makes row its parent.
    for (QWidget* part : AParts)
        layout->addWidget(part);
    if (AStretch)
        layout->addStretch(1);
    return row;
}

QLabel* Info(const char* AName, const char* ACallout, const QString& AHtml)
{
    auto* button = Named<TInfoButton>(AName);
    auto* callout = Named<QLabel>(ACallout);
    // A window of its own, owned by its button: it goes with the dialog.
    callout->setParent(button, Qt::ToolTip);
    callout->setText(AHtml);
    callout->setWordWrap(true);
    // With word wrap on, long text grows downwards beyond this width instead of sideways.
    callout->setMaximumWidth(360);
    button->Callout = callout;
    return button;
}

QFormLayout* Form()
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

// Answers Acceptable or Invalid and never Intermediate, so a key that would spoil the port is
// refused while typing. "65535" passes and "65536" does not; a number too large for an int leaves
// ok false and is refused as well.
QValidator::State TPortValidator::validate(QString& AInput, int&) const
{
    if (AInput.isEmpty())
        return Acceptable;
    bool ok = false;
    const int port = AInput.toInt(&ok);
    // toInt also takes signs and surrounding spaces, so "+80" would parse as 80; this test refuses
    // it.
    const bool digits = std::all_of(AInput.begin(), AInput.end(), [](QChar c) { return c.isDigit(); });
    return digits && ok && port <= 65535 ? Acceptable : Invalid;
}

// Starts disabled, and enterEvent shows the callout only on an enabled button, so the owner has to
// enable it first.
TInfoButton::TInfoButton()
{
    setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    setEnabled(false);
}

void TInfoButton::enterEvent(QEnterEvent* AEvent)
{
    if (Callout && isEnabled()) {
        // The callout is sized to its text before it is placed and shown. As a window of its own
        // it needs global coordinates, here those of the button's lower right corner.
        Callout->adjustSize();
        Callout->move(mapToGlobal(QPoint(width(), height())));
        Callout->show();
    }
    QLabel::enterEvent(AEvent);
}

void TInfoButton::leaveEvent(QEvent* AEvent)
{
    if (Callout)
        Callout->hide();
    QLabel::leaveEvent(AEvent);
}

void TInfoButton::changeEvent(QEvent* AEvent)
{
    // The event comes after the state has changed, so isEnabled() gives the new one. A callout
    // open at that moment would otherwise stay up until the mouse leaves.
    if (AEvent->type() == QEvent::EnabledChange && !isEnabled() && Callout)
        Callout->hide();
    QLabel::changeEvent(AEvent);
}

TMarketplaceList::TMarketplaceList()
{
    const char* names[] = {"Mobile.de",    "Autoscout24.de", "Autobild.de",     "WebMobil24.de", "Händlerportal.de",
                           "Quoka.de",     "eBay.de",        "Auto.de",         "Kleinanzeigen (eBay).de", "Markt.de",
                           "Kalaydo.de",   "TruckScout24.de", "Willhaben.at",   "Gebrauchtwagen.at"};
    for (const char* name : names) {
        // Passing the list as parent appends the item, so an item's row equals its index in names.
        auto* item = new QListWidgetItem(QString::fromUtf8(name), this);
        // ItemIsSelectable is left out: an entry can be checked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Columns as wide as the longest name beside its check box.
    int widest = 0;
    for (const char* name : names)
        widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromUtf8(name)));
    const int check = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    // The cell holds name, check box and 24 pixels of spacing, but is at least 200 wide: a name of
    // 150 with a box of 16 gives 190, so 200 is used.
    setGridSize(QSize(std::max(200, widest + check + 24), 22));
    // Fourteen entries in three columns need five rows; at 22 pixels each plus 8 the list is 118
    // high.
    setFixedHeight(5 * 22 + 8);
}

}  // namespace qorprops

TPropertiesLightbox::TPropertiesLightbox(QWidget& AHost, bool ASaveButton) : QWidget(&AHost), FHost(AHost)
{
    FContent = new QWidget(this);
    FContent->setObjectName(QStringLiteral("content_background"));
    FContent->setAutoFillBackground(true);
    QPalette palette = FContent->palette();
    palette.setColor(QPalette::Window, QColor(0xBF, 0xC1, 0xC4));
    FContent->setPalette(palette);
    auto* layout = new QVBoxLayout(FContent);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* bar = new QHBoxLayout;
    if (ASaveButton) {
        auto* save = qorprops::Tool("SaveButton", "Unterschrift übernehmen", QStyle::SP_DialogSaveButton);
        // OnSave is looked up at the click, so it may be set after construction. It runs before
        // the overlay hides, and without one the button just closes.
        connect(save, &QToolButton::clicked, this, [this] {
            if (OnSave)
                OnSave();
            hide();
        });
        bar->addWidget(save);
    }
    bar->addStretch(1);
    auto* close = qorprops::Tool("CloseButton", ASaveButton ? "Abbrechen und schließen" : "", QStyle::SP_DialogCloseButton);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    bar->addWidget(close);
    layout->addLayout(bar);
    FContent->installEventFilter(this);
    // The overlay is not part of a layout of the host, so it learns of a new host size through
    // this filter.
    AHost.installEventFilter(this);
    hide();
}

// Also called again for the frame already shown when the host is resized; the reparenting is then
// skipped and just the geometry is worked out anew.
void TPropertiesLightbox::ShowFrame(QWidget* AFrame)
{
    if (FFrame != AFrame) {
        FFrame = AFrame;
        FFrame->setParent(FContent);
        FContent->layout()->addWidget(FFrame);
    }
    setGeometry(FHost.rect());
    // The content gets its preferred size, capped so that 10 pixels of backdrop stay on either
    // side. In a host of 800 by 600, content of 630 by 380 lands at x 85 and y 110.
    const QSize size = FContent->sizeHint().boundedTo(FHost.size() - QSize(20, 20));
    FContent->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    raise();
    show();
}

bool TPropertiesLightbox::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == &FHost && AEvent->type() == QEvent::Resize && isVisible())
        ShowFrame(FFrame);
    // A click on the content background (outside the frame) hides the stand.
    if (AObject == FContent && AEvent->type() == QEvent::MouseButtonPress && FFrame)
        hide();
    // The base filter returns false, so the host and the content still receive their events.
    return QWidget::eventFilter(AObject, AEvent);
}

void TPropertiesLightbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor backdrop(0x5F, 0x5F, 0x5F);
    backdrop.setAlphaF(0.75);
    painter.fillRect(rect(), backdrop);
}

void TPropertiesLightbox::mousePressEvent(QMouseEvent* AEvent)
{
    AEvent->accept();  // the window below takes no clicks
}

TSignatureCreateFrame::TSignatureCreateFrame()
{
    setObjectName(QStringLiteral("scSignature"));
    setFixedSize(620, 330);
    // Image and frame have the same size, so mouse positions can be used as image coordinates
    // unchanged. The white fill is needed because a new QImage holds undefined pixels.
    FImage = QImage(size(), QImage::Format_ARGB32);
    FImage.fill(Qt::white);
}

void TSignatureCreateFrame::Stroke(const QList<QPoint>& APoints)
{
    QPainter painter(&FImage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (qsizetype i = 1; i < APoints.size(); ++i)
        painter.drawLine(APoints[i - 1], APoints[i]);
    // A list of fewer than two points draws no line and leaves the area empty; once a line is
    // drawn the flag stays false.
    FEmpty = FEmpty && APoints.size() < 2;
    update();
}

void TSignatureCreateFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FImage);
    // The hint is painted on the widget and not into FImage, so Signature() never contains it.
    if (FEmpty) {
        painter.setPen(Qt::black);
        // drawText takes the baseline, so adding the ascent puts the top of the text at 25.
        painter.drawText(25, 25 + painter.fontMetrics().ascent(), QStringLiteral("Hier unterschreiben."));
    }
}

void TSignatureCreateFrame::mousePressEvent(QMouseEvent* AEvent)
{
    // Just the start is noted: a click without a move leaves no mark.
    FLast = AEvent->position().toPoint();
}

void TSignatureCreateFrame::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint now = AEvent->position().toPoint();
    // Mouse tracking is off by default, so moves arrive while a button is held, and each one joins
    // the last point to the new one.
    Stroke({FLast, now});
    FLast = now;
}

void TSignatureCreateFrame::resizeEvent(QResizeEvent*) {}
