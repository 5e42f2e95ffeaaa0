/*
 * Edits one remote-dial profile and shows the waiting side of a pairing. InitFrame fills the
 * fields and picks the page. While the phone is asked, SetCheckCode shows a code and OnGotConCode
 * takes the answer, which after a pause either goes the same way as a click on Ok or leads back to
 * the form. The sheet neither stores the profile nor closes itself: OnOk and OnCancel tell the
 * owner, and ReadProfile hands out what the fields hold.
 */
#include "QOR.OSX.GUI.Frames.AddEditQORDial.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.Defines.QORRemoteDial.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used only when InitFrame gets no profile; a profile with an empty port keeps it empty.
const QString DefaultPort = QStringLiteral("40400");

QLineEdit* Edit(QWidget* AParent, const char* AName, const QString& APrompt = QString())
{
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(QString::fromLatin1(AName));
    edit->setPlaceholderText(APrompt);
    return edit;
}

QPushButton* Button(QWidget* AParent, const char* AName, const QString& AText)
{
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(QString::fromLatin1(AName));
    return button;
}

// Letters a to z become capitals as they are typed; nothing else changes.
void CapitalsOnly(QLineEdit* AEdit)
{
    // textEdited is sent for the user's edits but not for setText, so the setText below does not
    // call this handler again, and a code set by InitFrame keeps its small letters.
    QObject::connect(AEdit, &QLineEdit::textEdited, AEdit, [AEdit](const QString& AText) {
        QString upper = AText;
        for (QChar& c : upper)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = c.toUpper();
        // setText clears the undo history, so it is left out when there is nothing to change.
        if (upper == AText)
            return;
        // setText moves the cursor to the end. Typing x after the A of "ABC" puts the cursor at 2;
        // without restoring it, the next letter would land behind the C. The position stays valid
        // because the replacement is character by character and keeps the length.
        const int cursor = AEdit->cursorPosition();
        AEdit->setText(upper);
        AEdit->setCursorPosition(cursor);
    });
}

}  // namespace

TQORDialSingleShot DefaultDialSingleShot()
{
    // A replacement must also drop the action once AContext is gone, since OnGotConCode passes one
    // that uses the frame.
    return [](int AMs, QObject* AContext, std::function<void()> AAction) {
        QTimer::singleShot(AMs, AContext, std::move(AAction));
    };
}

// The translation handling is kept as a reference and must outlive the frame.
TQORDialAddEditFrame::TQORDialAddEditFrame(TTranslationHandling& ATranslationHandling, TQORDialSingleShot ASingleShot,
                                           QWidget* AParent)
    : QFrame(AParent), fTranslationHandling(ATranslationHandling), FSingleShot(std::move(ASingleShot))
{
    setObjectName(QStringLiteral("TQORDialAddEditFrame"));
    // Without this the frame would not paint the window colour that SetDark puts in its palette.
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    resize(330, 270);
    tcMain = new QStackedWidget(this);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    tcMain->addWidget(ti1 = MakeFormPage());
    tcMain->addWidget(ti2 = MakeWaitPage());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tcMain);

    cpanDialModeInfo = new QLabel(
        QStringLiteral("Im Modus <b>Automatisch</b> versucht QOR-Plus zuerst eine Verbindung über ihr lokales WLAN "
                       "herzustellen, schlägt dies fehl, so wird eine Push Nachricht versendet."),
        this);
    cpanDialModeInfo->setObjectName(QStringLiteral("cpanDialModeInfo"));
    cpanDialModeInfo->setWordWrap(true);
    cpanDialModeInfo->setTextFormat(Qt::RichText);
    cpanDialModeInfo->setFrameShape(QFrame::StyledPanel);
    cpanDialModeInfo->setAutoFillBackground(true);
    cpanDialModeInfo->setBackgroundRole(QPalette::ToolTipBase);
    cpanDialModeInfo->setForegroundRole(QPalette::ToolTipText);
    cpanDialModeInfo->setMargin(6);
    // The note is in no layout, so showing it covers part of the form instead of moving the rows.
    // In the frame's starting width of 330, x 20 and width 290 leave 20 on the right as well.
    cpanDialModeInfo->setGeometry(20, 96, 290, 70);
    cpanDialModeInfo->hide();
    qor::MakeAccessible(this);
}

QWidget* TQORDialAddEditFrame::MakeFormPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ti1"));
    pePhoneName = Edit(page, "pePhoneName", QStringLiteral("Gerätename Ihrer Wahl"));
    peHost = Edit(page, "peHost", QStringLiteral("Host / IP-Adresse Ihres Gerätes"));
    pePort = Edit(page, "pePort");
    peConnectionCode = Edit(page, "peConnectionCode");
    CapitalsOnly(peConnectionCode);
    pePairingCode = Edit(page, "pePairingCode");
    // The validator holds back other characters only while the user types; setText passes it by,
    // so a code from a profile or from the phone is taken as it comes. An empty field is accepted
    // here and caught in pcmdOkClick.
    pePairingCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pePairingCode));
    cboDialMode = new QComboBox(page);
    cboDialMode->setObjectName(QStringLiteral("cboDialMode"));
    // The position in this list is the value of DialMode, 0 to 2, in InitFrame and ReadProfile.
    // New entries belong at the end, or existing profiles would change their mode.
    cboDialMode->addItems({QStringLiteral("Automatisch"), QStringLiteral("WLAN-Modus Bevorzugen"), QStringLiteral("Nur Push-Modus")});
    cmdLocationInfo = new QToolButton(page);
    cmdLocationInfo->setObjectName(QStringLiteral("cmdLocationInfo"));
    cmdLocationInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    cmdLocationInfo->setAutoRaise(true);
    cmdLocationInfo->setAccessibleName(QStringLiteral("Hinweis zum Wahlmodus"));
    // The frame watches the button's events to show the note on hovering or pressing; see
    // eventFilter.
    cmdLocationInfo->installEventFilter(this);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(cboDialMode, 1);
    modeRow->addWidget(cmdLocationInfo);
    pchkIsDefaultProfile = new QCheckBox(QStringLiteral("Als Standard-Profil verwenden"), page);
    pchkIsDefaultProfile->setObjectName(QStringLiteral("pchkIsDefaultProfile"));

    auto* form = new QFormLayout;
    form->setVerticalSpacing(5);
    form->addRow(QStringLiteral("Name:"), pePhoneName);
    form->addRow(QStringLiteral("Host:"), peHost);
    form->addRow(QStringLiteral("Port:"), pePort);
    form->addRow(QStringLiteral("Anwendungscode:"), peConnectionCode);
    form->addRow(QStringLiteral("Verbindungscode:"), pePairingCode);
    form->addRow(QStringLiteral("Wahlmodus:"), modeRow);
    form->addRow(pchkIsDefaultProfile);

    auto* ok = Button(page, "pcmdOk", QStringLiteral("Ok"));
    ok->setDefault(true);
    auto* abort = Button(page, "pCmdAbort", QStringLiteral("Abbrechen"));
    connect(ok, &QPushButton::clicked, this, [this] { pcmdOkClick(); });
    connect(abort, &QPushButton::clicked, this, [this] { pCmdAbortClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(abort);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 12, 14, 10);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TQORDialAddEditFrame::MakeWaitPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ti2"));
    auto* busy = new QProgressBar(page);
    busy->setObjectName(QStringLiteral("AniIndicator1"));
    // An empty range makes the bar run without showing progress, as the length of the wait is
    // unknown.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(160, 10);
    auto* text = new QLabel(QStringLiteral("Bitte bestätigen Sie die Anfrage auf Ihrem Smartphone..."), page);
    text->setObjectName(QStringLiteral("lblWaitInfo"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    lblCheckCode = new QLabel(page);
    lblCheckCode->setObjectName(QStringLiteral("lblCheckCode"));
    lblCheckCode->setAlignment(Qt::AlignCenter);
    lblCheckCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont large = lblCheckCode->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 1.6);
    lblCheckCode->setFont(large);
    lblCheckCode->hide();
    // Ends only the pairing attempt; the window stays.
    auto* abort = Button(page, "pCmdWaitAbort", QStringLiteral("Abbrechen"));
    // This is the same handler as on the form page; IsWaiting tells the owner which of the two
    // pages was left.
    connect(abort, &QPushButton::clicked, this, [this] { pCmdAbortClick(); });
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addWidget(lblCheckCode);
    layout->addStretch(1);
    layout->addWidget(abort, 0, Qt::AlignRight);
    return page;
}

// Sets every input of the form, so nothing typed for an earlier profile is left when the frame is
// used again.
void TQORDialAddEditFrame::InitFrame(const TQORRemoteDialProfile* AProfile, bool AAutoMode)
{
    FAutoMode = AAutoMode;
    tcMain->setCurrentWidget(ti1);
    fTranslationHandling.TranslateFrame();
    // Stands in for a missing profile and must be declared before the reference, which may point
    // to it until the end of the method.
    const TQORRemoteDialProfile empty;
    const TQORRemoteDialProfile& profile = AProfile ? *AProfile : empty;
    pePhoneName->setText(profile.PhoneName);
    peHost->setText(profile.Host);
    pePort->setText(AProfile ? profile.Port : DefaultPort);
    pePairingCode->setText(profile.PairingCode);
    pchkIsDefaultProfile->setChecked(profile.IsDefault);
    peConnectionCode->setText(profile.ConnectionCode);
    // A mode outside the list falls back to the first entry: with three entries, 2 is kept, while
    // 3 and -1 become 0.
    cboDialMode->setCurrentIndex(profile.DialMode >= 0 && profile.DialMode < cboDialMode->count() ? profile.DialMode : 0);
    if (FAutoMode)
        tcMain->setCurrentWidget(ti2);
}

void TQORDialAddEditFrame::OnGotConCode(const QString& AConCode)
{
    // The answer "no" leaves the field as it is, and an empty answer clears it.
    if (AConCode != QLatin1String("no"))
        pePairingCode->setText(AConCode);
    // The code stays in view a moment before the sheet confirms itself.
    FSingleShot(ConCodeWaitMs, this, [this] {
        // The field is read when the time is up, not when the answer arrives. With "4711" in it
        // the sheet confirms itself after 3000 ms; with an empty field the form comes back for
        // input by hand.
        if (!pePairingCode->text().isEmpty())
            pcmdOkClick();
        else
            tcMain->setCurrentWidget(ti1);
    });
}

void TQORDialAddEditFrame::SetCheckCode(const QString& ACode)
{
    lblCheckCode->setText(QStringLiteral("Code: ") + ACode);
    // The label starts hidden and appears with the first code that is not empty.
    lblCheckCode->setVisible(!ACode.isEmpty());
}

// Writes these seven members and leaves anything else in AProfile alone. It checks nothing;
// pcmdOkClick does that before it calls OnOk.
void TQORDialAddEditFrame::ReadProfile(TQORRemoteDialProfile& AProfile) const
{
    AProfile.PhoneName = pePhoneName->text();
    AProfile.Host = peHost->text();
    AProfile.Port = pePort->text();
    AProfile.PairingCode = pePairingCode->text();
    AProfile.ConnectionCode = peConnectionCode->text();
    AProfile.DialMode = cboDialMode->currentIndex();
    AProfile.IsDefault = pchkIsDefaultProfile->isChecked();
}

void TQORDialAddEditFrame::SetDark(bool ADark)
{
    // Works on a copy of the current palette, so the other colours stay.
    QPalette fill = palette();
    fill.setColor(QPalette::Window, ADark ? QColor(0x29, 0x29, 0x29) : QColor(0xE0, 0xE0, 0xE0));
    setPalette(fill);
}

void TQORDialAddEditFrame::pcmdOkClick()
{
    // The connection code may be empty; name, host, port and pairing code may not. A single blank
    // counts as filled, because the texts are not trimmed.
    const bool complete = !pePhoneName->text().isEmpty() && !peHost->text().isEmpty() && !pePort->text().isEmpty()
                          && !pePairingCode->text().isEmpty();
    if (!complete) {
        // OnOk is not called, and the input stays for the user to complete.
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, fTranslationHandling.GetMSG(165));
        return;
    }
    if (OnOk)
        OnOk(true);
}

void TQORDialAddEditFrame::pCmdAbortClick()
{
    if (OnCancel)
        OnCancel();
}

bool TQORDialAddEditFrame::IsWaiting() const
{
    return tcMain->currentWidget() == ti2;
}

bool TQORDialAddEditFrame::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == cmdLocationInfo) {
        const QEvent::Type type = AEvent->type();
        // Pressing shows the note as well as hovering. Releasing hides it even with the pointer
        // still over the button, until the next press or entry.
        if (type == QEvent::Enter || type == QEvent::MouseButtonPress) {
            // The note and the page stack are siblings in the frame, so it has to be lifted to lie
            // above the form.
            cpanDialModeInfo->raise();
            cpanDialModeInfo->show();
        } else if (type == QEvent::Leave || type == QEvent::MouseButtonRelease) {
            cpanDialModeInfo->hide();
        }
    }
    // The event is passed on, so the button still reacts to the mouse as usual.
    return QFrame::eventFilter(AObject, AEvent);
}
