#include "QOR.OSX.GUI.Forms.Properties.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.OSX.GUI.Forms.QORRemoteDial.h"
#include "QOR.Utils.Misc.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

TfrProperties* CurrentWindow = nullptr;

const char* const PageNames[] = {"Allgemein", "Darstellung", "Benachrichtigungen", "Telefonie && Internet", "Reporting", "Erweitert"};
const int PageHeights[] = {446, 405, 392, 526, 446, 495};
constexpr int CallAppOther = 5;

// A control and the controls it switches on and off.
struct TDependency {
    QString Source;
    QStringList Targets;
    std::function<bool(const QWidget& AForm)> Enabled;
};

bool Checked(const QWidget& AForm, const char* AName)
{
    const auto* button = AForm.findChild<QAbstractButton*>(QString::fromLatin1(AName));
    return button && button->isChecked();
}

std::function<bool(const QWidget&)> When(const char* AName)
{
    return [AName](const QWidget& f) { return Checked(f, AName); };
}

const std::vector<TDependency>& Dependencies()
{
    static const std::vector<TDependency> rules = {
        {"pchkAutoLogin", {"pcmdAutoMore"}, When("pchkAutoLogin")},
        {"pchkEnableHotKeys", {"sbHotKeyInfo"}, When("pchkEnableHotKeys")},
        {"chkEnableAutoGeoLocation", {"cmdLocationInfo"}, When("chkEnableAutoGeoLocation")},
        {"pchkUserSound", {"cmdUserSoundFile"}, When("pchkUserSound")},
        {"pchkShowNotifications", {"pchkShowDetailPageOnNotifyClick", "pchkDontShowDuringVisible"}, When("pchkShowNotifications")},
        {"pchkUseProxyServer", {"peProxyServer", "peProxyPort", "pchkUseAuth", "lblProxyServer", "lblProxyPort"},
         When("pchkUseProxyServer")},
        {"pchkUseAuth", {"peProxyUserName", "peProxyPassword", "lblProxyUserName", "lblProxyPassword", "cmdShowProxyPassword"},
         [](const QWidget& f) { return Checked(f, "pchkUseProxyServer") && Checked(f, "pchkUseAuth"); }},
        {"pchkDUN", {"peDUN"}, When("pchkDUN")},
        {"pchkUseLogo", {"lblLogoFile", "peLogoFile", "EllipsesEditButton1", "sbDelLogo", "sbPreviewLogo"}, When("pchkUseLogo")},
        {"pchkUseSign", {"lblSignFile", "peSignFile", "EllipsesEditButton2", "sbDelSignature", "sbSignPreview", "sbCreateSignature"},
         When("pchkUseSign")},
        {"chkAutoOptimizeCache", {"pseMaxCacheVehicles", "lblMaxCacheVehicles"},
         [](const QWidget& f) { return !Checked(f, "chkAutoOptimizeCache"); }},
        {"rgCallApp", {"sbDeleteOther", "peElseCallApp"},
         [](const QWidget& f) {
             const auto* group = f.findChild<QButtonGroup*>(QStringLiteral("rgCallApp"));
             return group && group->checkedId() == CallAppOther;
         }},
    };
    return rules;
}

// The call applications in the order of the radio group; the others are
// only ever switched off.
bool TPropertiesValues::* const CallApps[] = {&TPropertiesValues::UseDefaultCallApp, &TPropertiesValues::UseSkype,
                                               &TPropertiesValues::UseFrizzix,        &TPropertiesValues::UseQORRemoteDial,
                                               &TPropertiesValues::UseTelephone,      &TPropertiesValues::UseIndividual,
                                               &TPropertiesValues::UseFaceTime};
bool TPropertiesValues::* const RetiredCallApps[] = {&TPropertiesValues::UsePhoner, &TPropertiesValues::UseCallTo,
                                                      &TPropertiesValues::UseXLite};

void LoadControl(QWidget* AControl, const TSettingControl& ASetting, const TProperties& AProperties)
{
    const QVariant value = ASetting.Get(AProperties);
    if (auto* button = qobject_cast<QAbstractButton*>(AControl)) {
        button->setChecked(value.toBool() != ASetting.Inverted);
    } else if (auto* combo = qobject_cast<QComboBox*>(AControl)) {
        if (value.typeId() == QMetaType::Bool)
            combo->setCurrentIndex(value.toBool() ? 0 : 1);
        else if (value.typeId() == QMetaType::QString)
            combo->setCurrentIndex(std::max(combo->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive), 0));
        else
            combo->setCurrentIndex(value.toInt() < combo->count() ? value.toInt() : -1);
    } else if (auto* spin = qobject_cast<QSpinBox*>(AControl)) {
        spin->setValue(value.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(AControl)) {
        edit->setText(value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : value.toString());
    }
}

// An index or text that shows nothing keeps the stored value.
void SaveControl(const QWidget* AControl, const TSettingControl& ASetting, TProperties& AProperties)
{
    const int type = ASetting.Get(AProperties).typeId();
    if (const auto* button = qobject_cast<const QAbstractButton*>(AControl)) {
        ASetting.Set(AProperties, button->isChecked() != ASetting.Inverted);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(AControl)) {
        if (type == QMetaType::Bool)
            ASetting.Set(AProperties, combo->currentIndex() == 0);
        else if (type == QMetaType::QString && !combo->currentText().isEmpty())
            ASetting.Set(AProperties, combo->currentText());
        else if (type == QMetaType::Int && combo->currentIndex() >= 0)
            ASetting.Set(AProperties, combo->currentIndex());
    } else if (const auto* spin = qobject_cast<const QSpinBox*>(AControl)) {
        ASetting.Set(AProperties, spin->value());
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(AControl)) {
        if (type == QMetaType::Int)
            ASetting.Set(AProperties, edit->text().toInt());  // the validator keeps it 0..65535, empty is 0
        else
            ASetting.Set(AProperties, edit->text());
    }
}

}  // namespace

template <class T>
T* TfrProperties::Ctrl(const char* AName) const
{
    return findChild<T*>(QString::fromLatin1(AName));
}

TfrProperties::TfrProperties(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                             TPropertiesParts AParts, QWidget* AParent)
    : QDialog(AParent), fTranslationHandling(ATranslationHandling), fPropertiesHandling(APropertiesHandling),
      FParts(std::move(AParts))
{
    setObjectName(QStringLiteral("frProperties"));
    setWindowTitle(FParts.ModernSystem ? QStringLiteral("Einstellungen") : QStringLiteral("QOR Plus - Einstellungen"));
    BuildWindow();
    ConnectRules();
    tmrQORNotifyDevices.setInterval(60000);
    tmrWaitForLocation.setInterval(5000);
    tmrWaitForLocation.setSingleShot(true);
    connect(&tmrQORNotifyDevices, &QTimer::timeout, this, [this] { tmrQORNotifyDevicesTimer(); });
    connect(&tmrWaitForLocation, &QTimer::timeout, this, [this] { tmrWaitForLocationTimer(); });
    Ctrl<QComboBox>("cboMailNotificationInterval")->setCurrentIndex(3);
    if (!FParts.Host || !FParts.Host->HasNotificationCenter()) {
        Ctrl<QCheckBox>("pchkShowNotifications")->setChecked(false);
        Ctrl<QCheckBox>("pchkShowNotifications")->setEnabled(false);
    }
    ApplyRules();
    qor::MakeAccessible(this);
    CurrentWindow = this;
}

TfrProperties::~TfrProperties()
{
    tmrQORNotifyDevices.stop();
    tmrWaitForLocation.stop();
    StopLocation();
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
    TfrProperties window(ATranslationHandling, APropertiesHandling, std::move(AParts), AParent);
    window.setSizeGripEnabled(true);
    window.exec();
    return 0;
}

void TfrProperties::BuildWindow()
{
    const int width = FParts.ModernSystem ? 820 : 648;
    setMinimumSize(width, 246);
    setMaximumWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ntMain = new QToolBar(this);
    ntMain->setObjectName(QStringLiteral("ntMain"));
    ntMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto* pages = new QActionGroup(this);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ComputerIcon,      QStyle::SP_DesktopIcon,   QStyle::SP_MessageBoxInformation,
                                            QStyle::SP_DriveNetIcon,      QStyle::SP_FileIcon,      QStyle::SP_FileDialogDetailedView};
    tcMain = new QStackedWidget(this);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    for (QWidget* page : {BuildGeneral(), BuildView(), BuildNotifications(), BuildTelecommunication(), BuildReporting(), BuildMisc()}) {
        const int index = tcMain->addWidget(page);
        // Every icon fills the bar's icon size, so the labels under them
        // stand on one line.
        const QSize size = ntMain->iconSize();
        QPixmap square(size);
        square.fill(Qt::transparent);
        {
            const QPixmap pixmap = style()->standardIcon(icons[index]).pixmap(size);
            const QSize shown = pixmap.deviceIndependentSize().toSize().scaled(size, Qt::KeepAspectRatio);
            QPainter painter(&square);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRect(QPoint((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown),
                               pixmap);
        }
        QAction* action = ntMain->addAction(QIcon(square), QString::fromUtf8(PageNames[index]));
        action->setCheckable(true);
        action->setChecked(index == 0);
        pages->addAction(action);
        connect(action, &QAction::triggered, this, [this, index] { SelectPage(index); });
    }
    layout->addWidget(ntMain);
    layout->addWidget(tcMain, 1);
    connect(tcMain, &QStackedWidget::currentChanged, this, [this](int AIndex) { PageChanged(AIndex); });
    SelectPage(0);

    popAutoLoginExt = qorprops::Named<QWidget>("pAutoLoginExt");
    popAutoLoginExt->setParent(this, Qt::Popup);
    auto* popup = new QVBoxLayout(popAutoLoginExt);
    popup->addWidget(qorprops::Check("pchkEnableTimer", "Login Verzögerung aktivieren"));
    auto* delay = new QHBoxLayout;
    delay->addWidget(qorprops::Text("Verzögerung in Sek:"));
    auto* timer = qorprops::Spin("pseTimer", 0, 100, 1);
    timer->setValue(5);
    delay->addWidget(timer);
    popup->addLayout(delay);
    popup->addWidget(qorprops::Push("sbAdvancedOk", "Ok"));

    fsLightbox = new TPropertiesLightbox(*this, false);
    fsLightbox->setObjectName(QStringLiteral("fsLightbox"));
    fsLightboxSignature = new TPropertiesLightbox(*this, true);
    fsLightboxSignature->setObjectName(QStringLiteral("fsLightboxSignature"));
    fsLightboxSignature->OnSave = [this] { SaveSignature(); };

    const auto click = [this](const char* AName, auto AHandler) {
        connect(Ctrl<QAbstractButton>(AName), &QAbstractButton::clicked, this, AHandler);
    };
    click("SpeedButton1", [this] { SpeedButton1Click(); });
    click("sbGetLocation", [this] { sbGetLocationClick(); });
    click("cmdLocationGetLatLon", [this] { cmdLocationGetLatLonClick(); });
    click("pcmdAutoMore", [this] { pcmdAutoMoreClick(); });
    click("sbAdvancedOk", [this] { sbAdvancedOkClick(); });
    click("cmdUserSoundFile", [this] { cmdUserSoundFileClick(); });
    click("sbDeleteOther", [this] { peElseCallAppClick(); });
    click("cmdClearOtherCallApp", [this] { Ctrl<QLineEdit>("peElseCallApp")->clear(); });
    click("cmdQORDialSettings", [this] {
        if (FParts.ShowRemoteDial)
            FParts.ShowRemoteDial();
        else
            TQORRemoteDial::Show(fTranslationHandling, fPropertiesHandling, this);
    });
    click("cmdTelephoneApp", [] { TMiscUtils::OpenURL(QStringLiteral("https://apps.apple.com/app/telephone/id406825478")); });
    click("EllipsesEditButton1", [this] { ChooseReportPicture(false); });
    click("EllipsesEditButton2", [this] { ChooseReportPicture(true); });
    click("sbDelLogo", [this] { ClearReportPicture(false); });
    click("sbDelSignature", [this] { ClearReportPicture(true); });
    click("sbPreviewLogo", [this] { PreviewReportPicture(false); });
    click("sbSignPreview", [this] { PreviewReportPicture(true); });
    click("sbCreateSignature", [this] { Image13Click(); });
    click("cmdShowProxyPassword", [this] {
        auto* edit = Ctrl<QLineEdit>("peProxyPassword");
        edit->setEchoMode(edit->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    });
    click("Button1", [this] { Button1Click(); });
    click("Button2", [this] { Button2Click(); });
    click("Button3", [this] { Button3Click(); });
}

void TfrProperties::ConnectRules()
{
    for (const TDependency& rule : Dependencies())
        if (auto* button = findChild<QAbstractButton*>(rule.Source))
            connect(button, &QAbstractButton::toggled, this, [this] { ApplyRules(); });
    connect(rgCallApp, &QButtonGroup::idToggled, this, [this] { ApplyRules(); });
    // Without the proxy there is no proxy login either.
    connect(Ctrl<QCheckBox>("pchkUseProxyServer"), &QCheckBox::toggled, this, [this](bool AOn) {
        if (!AOn)
            Ctrl<QCheckBox>("pchkUseAuth")->setChecked(false);
    });
    connect(Ctrl<QComboBox>("cboLocationCountry"), &QComboBox::currentIndexChanged, this, [this] { ApplyCountry(); });
}

void TfrProperties::ApplyRules()
{
    for (const TDependency& rule : Dependencies()) {
        const bool enabled = rule.Enabled(*this);
        for (const QString& target : rule.Targets)
            if (auto* widget = findChild<QWidget*>(target))
                widget->setEnabled(enabled);
    }
}

void TfrProperties::ApplyCountry()
{
    const bool germany = Ctrl<QComboBox>("cboLocationCountry")->currentIndex() == 0;
    Ctrl<QWidget>("pLocationSelect1")->setVisible(germany);
    Ctrl<QWidget>("pLocationSelect2")->setVisible(!germany);
}

void TfrProperties::ApplyMetal()
{
    auto* enable = Ctrl<QCheckBox>("chkEnableMetal2API");
    auto* disable = Ctrl<QCheckBox>("chkDisableMetal2");
    if (!FParts.HasMetal) {
        Ctrl<QWidget>("Layout2")->hide();
        disable->hide();
        return;
    }
    if (!FParts.ModernSystem) {
        disable->setChecked(false);  // stored as false on older systems
        return;
    }
    enable->setChecked(true);
    enable->setEnabled(false);
    Ctrl<QWidget>("cboMetal2Mode")->setEnabled(false);
    Ctrl<QWidget>("Layout2")->hide();
    disable->show();
}

void TfrProperties::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    if (FShownOnce)
        return;
    FShownOnce = true;
    auto* group = Ctrl<QWidget>("grpQORNotify");
    group->setEnabled(!FIsLogin);
    group->setVisible(true);
    GenerateNotifyQRCode();
    GetProperties();
}

void TfrProperties::LoadLanguages()
{
    QStringList names;
    TMiscUtils::FindAllFiles2(names, TMiscUtils::GetResourcesDir(QStringLiteral("lang")), QStringLiteral("*.lng"), false);
    std::sort(names.begin(), names.end());
    auto* combo = Ctrl<QComboBox>("pcboLanguage");
    combo->clear();
    combo->addItems(names);
}

void TfrProperties::LoadCallApp(const TProperties& AProperties)
{
    int selected = 0;
    for (int i = int(std::size(CallApps)) - 1; i >= 0; --i)
        if (AProperties.*CallApps[i])
            selected = i;
    rgCallApp->button(selected)->setChecked(true);
}

void TfrProperties::SaveCallApp(TProperties& AProperties) const
{
    for (bool TPropertiesValues::*flag : RetiredCallApps)
        AProperties.*flag = false;
    for (int i = 0; i < int(std::size(CallApps)); ++i)
        AProperties.*CallApps[i] = i == std::max(rgCallApp->checkedId(), 0);
}

void TfrProperties::GetProperties()
{
    LoadLanguages();
    TProperties p;
    fPropertiesHandling.GetProperties(p, false);
    for (const TSettingControl& setting : SettingControls())
        if (auto* control = findChild<QWidget*>(setting.Control))
            LoadControl(control, setting, p);
    fAutoLoginData = {p.LoginTimer, p.LoginTimerTime};
    for (int i = 0; i < lbMarketplaces->count() && i < p.UsedMarketplaces.Count(); ++i)
        lbMarketplaces->item(i)->setCheckState(p.UsedMarketplaces[i].Checked ? Qt::Checked : Qt::Unchecked);
    LoadCallApp(p);
    if (!FParts.Host || !FParts.Host->HasNotificationCenter())
        Ctrl<QCheckBox>("pchkShowNotifications")->setChecked(false);
    ApplyCountry();
    ApplyMetal();
    ApplyRules();
    LoadPicture(false);
    LoadPicture(true);
    if (FParts.Host)
        Ctrl<QLabel>("httxtUniqueID")->setText(QStringLiteral("<b>Unique-ID:</b> ") + FParts.Host->UniqueID());
}

bool TfrProperties::SaveProperties()
{
    TProperties p;
    fPropertiesHandling.GetProperties(p, false);
    for (const TSettingControl& setting : SettingControls())
        if (const auto* control = findChild<QWidget*>(setting.Control))
            SaveControl(control, setting, p);
    p.LoginTimer = fAutoLoginData.TimerEnabled;
    p.LoginTimerTime = fAutoLoginData.TimerTime;
    for (int i = 0; i < lbMarketplaces->count(); ++i)
        for (const auto& m : p.UsedMarketplaces)
            if (m->ID == i)
                m->Checked = lbMarketplaces->item(i)->checkState() == Qt::Checked;
    SaveCallApp(p);
    if (!fPropertiesHandling.SetProperties(&p)) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtError,
                                   QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n")
                                       + fPropertiesHandling.LastError());
        return false;
    }
    // Only what was written is taken: the language follows the stored settings.
    const QString language = Ctrl<QComboBox>("pcboLanguage")->currentText();
    if (!language.isEmpty()) {
        try {
            fTranslationHandling.ReloadTranslation(TTranslationHandling::LanguageFile(language));
        } catch (const std::exception&) {
            TDialogService::MessageDlg(this, TMsgDlgType::mtError,
                                       QStringLiteral("Die Sprachdatei \"%1\" konnte nicht geladen werden.").arg(language));
        }
    }
    return true;
}

void TfrProperties::done(int)
{
    // Closing is saving; there is no way to close without it.
    if (!FSaved) {
        FSaved = true;
        SaveProperties();
    }
    tmrQORNotifyDevices.stop();
    tmrWaitForLocation.stop();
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
    const int around = ntMain->sizeHint().height() + layout()->spacing() + margins.top() + margins.bottom();
    QWidget* page = tcMain->widget(AIndex);
    setMinimumHeight(around + page->minimumSizeHint().height());
    resize(width(), std::max(PageHeights[AIndex], around + page->sizeHint().height()));
}

void TfrProperties::LoadPicture(bool ASignature)
{
    const QString file = Ctrl<QLineEdit>(ASignature ? "peSignFile" : "peLogoFile")->text();
    auto* image = Ctrl<QLabel>(ASignature ? "imgRSignFile" : "imgRLogoFile");
    const QPixmap picture = QFileInfo::exists(file) ? QPixmap(file) : QPixmap();
    image->setProperty("picture", picture);
    image->setPixmap(picture.isNull() ? picture : picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
