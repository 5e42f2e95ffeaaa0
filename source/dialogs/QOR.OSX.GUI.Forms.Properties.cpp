/*
 * Runs the settings window from building its pages to writing them back. BuildWindow adds six
 * pages, and a page, its button and its PageLooks entry share one index. The first show loads the
 * pages from the settings; done() saves them once, stops them and closes. Both directions pass a
 * single TProperties through the pages in turn.
 */
#include "QOR.OSX.GUI.Forms.Properties.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.Accessibility.h"
#include "QOR.GUI.Settings.General.h"
#include "QOR.GUI.Settings.Misc.h"
#include "QOR.GUI.Settings.Notifications.h"
#include "QOR.GUI.Settings.Reporting.h"
#include "QOR.GUI.Settings.Telecommunication.h"
#include "QOR.GUI.Settings.View.h"

#include <QActionGroup>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Set at the end of the constructor and cleared in the destructor; IsOpen and Show go by it.
TfrProperties* CurrentWindow = nullptr;

// The pages' buttons in the bar, and the height the window takes for each.
struct TPageLook {
    const char* Title;
    QStyle::StandardPixmap Icon;
    // A lower bound: SelectPage makes the window higher when the page asks for more.
    int Height;
};
// Must stay in the order of the AddPage calls in BuildWindow, with an entry for each page, because
// AddPage and SelectPage index it by page number. The doubled ampersand shows as one; a single one
// would mark a shortcut key.
const TPageLook PageLooks[] = {
    {"Allgemein", QStyle::SP_ComputerIcon, 446},
    {"Darstellung", QStyle::SP_DesktopIcon, 405},
    {"Benachrichtigungen", QStyle::SP_MessageBoxInformation, 392},
    {"Telefonie && Internet", QStyle::SP_DriveNetIcon, 526},
    {"Reporting", QStyle::SP_FileIcon, 446},
    {"Erweitert", QStyle::SP_FileDialogDetailedView, 495},
};

}  // namespace

TfrProperties::TfrProperties(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                             TPropertiesParts AParts, QWidget* AParent)
    : QDialog(AParent), fPropertiesHandling(APropertiesHandling)
{
    setObjectName(QStringLiteral("frProperties"));
    setWindowTitle(AParts.ModernSystem ? QStringLiteral("Einstellungen") : QStringLiteral("QOR Plus - Einstellungen"));
    BuildWindow(ATranslationHandling, AParts);
    qor::MakeAccessible(this);
    CurrentWindow = this;
}

TfrProperties::~TfrProperties()
{
    // The check keeps a window made directly, beside a newer one, from clearing the newer one's
    // entry.
    if (CurrentWindow == this)
        CurrentWindow = nullptr;
}

bool TfrProperties::IsOpen()
{
    return CurrentWindow != nullptr;
}

int TfrProperties::Show(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                        TPropertiesParts AParts, QWidget* AParent)
{
    if (CurrentWindow)
        return 0;
    // Lives on the stack: exec() runs its own event loop until done() and the window is destroyed
    // on return.
    TfrProperties window(ATranslationHandling, APropertiesHandling, std::move(AParts), AParent);
    window.setSizeGripEnabled(true);
    window.exec();
    return 0;
}

void TfrProperties::BuildWindow(TTranslationHandling& ATranslationHandling, const TPropertiesParts& AParts)
{
    const int width = AParts.ModernSystem ? 820 : 648;
    // The smallest and largest width are equal, so the user can change the height alone.
    setMinimumSize(width, 246);
    setMaximumWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ntMain = new QToolBar(this);
    ntMain->setObjectName(QStringLiteral("ntMain"));
    ntMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tcMain = new QStackedWidget(this);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    FPageButtons = new QActionGroup(this);
    AddPage(new TGeneralSettingsPage(AParts));
    AddPage(new TViewSettingsPage(ATranslationHandling));
    FNotifications = new TNotificationSettingsPage(ATranslationHandling, fPropertiesHandling, AParts.Host);
    AddPage(FNotifications);
    AddPage(new TTelecomSettingsPage(ATranslationHandling, fPropertiesHandling, AParts.ShowRemoteDial));
    AddPage(new TReportingSettingsPage(*this));
    AddPage(new TMiscSettingsPage(AParts.ModernSystem, AParts.HasMetal));
    layout->addWidget(ntMain);
    layout->addWidget(tcMain, 1);
    // Connected after the pages are in, because the stack makes the first page added its current
    // one and would otherwise call PageChanged while the window is still being built.
    connect(tcMain, &QStackedWidget::currentChanged, this, [this](int AIndex) { PageChanged(AIndex); });
    SelectPage(0);
}

void TfrProperties::AddPage(TSettingsPage* APage)
{
    const int index = tcMain->addWidget(APage);
    FPages.push_back(APage);
    // Every icon fills the bar's icon size, so the labels under them
    // stand on one line.
    const QSize size = ntMain->iconSize();
    QPixmap square(size);
    square.fill(Qt::transparent);
    {
        const QPixmap pixmap = style()->standardIcon(PageLooks[index].Icon).pixmap(size);
        // Fits the icon into the square without distorting it: 32 by 16 in a bar size of 24 by 24
        // becomes 24 by 12, drawn 6 pixels down.
        const QSize shown = pixmap.deviceIndependentSize().toSize().scaled(size, Qt::KeepAspectRatio);
        // The painter ends with this block, before square is handed to the QIcon below.
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown),
                           pixmap);
    }
    QAction* action = ntMain->addAction(QIcon(square), QString::fromUtf8(PageLooks[index].Title));
    action->setCheckable(true);
    action->setChecked(index == 0);
    FPageButtons->addAction(action);
    // triggered follows a user's click but not setChecked(), so SelectPage can check the button
    // without calling itself.
    connect(action, &QAction::triggered, this, [this, index] { SelectPage(index); });
}

void TfrProperties::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // A later show, such as after hiding, must not load again, or it would overwrite what the user
    // has entered.
    if (FShownOnce)
        return;
    FShownOnce = true;
    // FIsLogin is read here, so it has to be set before the first show.
    FNotifications->WindowShown(FIsLogin);
    GetProperties();
}

void TfrProperties::GetProperties()
{
    TProperties p;
    fPropertiesHandling.GetProperties(p, false);
    for (TSettingsPage* page : FPages)
        page->Load(p);
}

bool TfrProperties::SaveProperties()
{
    TProperties p;
    // Starts from the stored settings, so values that no page writes are carried over unchanged.
    fPropertiesHandling.GetProperties(p, false);
    for (const TSettingsPage* page : FPages)
        page->Save(p);
    if (!StoreProperties(fPropertiesHandling, p, this))
        return false;
    // The pages hear of the save only after it has succeeded.
    for (TSettingsPage* page : FPages)
        page->Stored();
    return true;
}

// Accepting, rejecting and closing the window all end here, and the result passed in is ignored.
void TfrProperties::done(int)
{
    // Closing is saving; there is no way to close without it.
    if (!FSaved) {
        // Set before saving, so a second call that arrives while the save shows a message does not
        // save again.
        FSaved = true;
        SaveProperties();
    }
    for (TSettingsPage* page : FPages)
        page->Stop();
    QDialog::done(QDialog::Accepted);
}

void TfrProperties::SelectPage(int AIndex)
{
    if (AIndex < 0 || AIndex >= tcMain->count())
        return;
    ntMain->actions().at(AIndex)->setChecked(true);
    tcMain->setCurrentIndex(AIndex);
    // The bar, the space under it and the page: never less, or the page's
    // parts are squeezed onto each other and its lower edge is cut.
    const QMargins margins = layout()->contentsMargins();
    // With a bar of 50, a spacing of 6 and no margins this is 56; a page with a minimum height of
    // 300 then holds the window at 356 or more.
    const int around = ntMain->sizeHint().height() + layout()->spacing() + margins.top() + margins.bottom();
    QWidget* page = tcMain->widget(AIndex);
    setMinimumHeight(around + page->minimumSizeHint().height());
    // Comes after the new minimum, which would otherwise still be the previous page's. For a page
    // listed with 446 that prefers 420 under 56 of bar, the window becomes 476 high.
    resize(width(), std::max(PageLooks[AIndex].Height, around + page->sizeHint().height()));
}

void TfrProperties::PageChanged(int AIndex)
{
    // Tells the pages left behind as well as the new one, so each knows whether it is on view.
    for (int i = 0; i < int(FPages.size()); ++i)
        FPages[i]->Shown(i == AIndex);
}
