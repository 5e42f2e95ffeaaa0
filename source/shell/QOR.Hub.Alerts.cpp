/*
 * Turns offers and hub events into sounds, desktop notifications, toasts and a delayed notice, and
 * hands each to the sound player, notification centre or view it was given. Those three are plain
 * pointers tested before use, so a missing one drops just its own part. The two alert sounds keep
 * separate last times from one tick source, while the offer texts come from static helpers that
 * need no instance. A toast also goes into the message list, which the view gets anew after each
 * toast or clearing.
 */
#include "QOR.Hub.Alerts.h"

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.OSX.System.Notifications.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Sound.h"
#include "QOR.Utils.Misc.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr qint64 SoundGapMs = 2500;
constexpr int NoticeDelayMs = 200;
constexpr double MinToastFontSize = 14;
constexpr size_t MessageCenterKeeps = 20;
constexpr qsizetype LabelCutFrom = 71;
constexpr qsizetype LabelKeeps = 67;

struct TAlertFigures {
    QString ConstructionYear, Kilometer, Power;
};

// Classes without mileage or power give empty figures.
TAlertFigures FiguresOf(const TDataEntry& AEntry)
{
    return VisitOffer(AEntry, [](const auto& AOffer) {
        using T = std::decay_t<decltype(AOffer)>;
        TAlertFigures figures;
        // Decided at compile time: for a class whose Spec() has no Kilometer the block drops out,
        // and all three figures stay empty, the construction year too.
        if constexpr (requires { T::Spec().Kilometer; }) {
            const auto& spec = T::Spec();
            figures.ConstructionYear = AOffer.ConstructionYear;
            // The spec holds pointers to members; a null one means the class lacks that figure and
            // must not be dereferenced.
            if (spec.Kilometer)
                figures.Kilometer = AOffer.*spec.Kilometer;
            if (spec.Power)
                figures.Power = THubAlerts::AlertPowerText(AOffer.*spec.Power);
        }
        return figures;
    });
}

QString FiguresLine(const TDataEntry& AEntry)
{
    const TAlertFigures figures = FiguresOf(AEntry);
    // One arg call with three values fills the places in a single pass, so a "%2" inside an
    // offer's own text is left alone.
    return QStringLiteral("%1, %2, %3").arg(figures.ConstructionYear, figures.Kilometer, figures.Power);
}

QString Price(double AValue)
{
    return TMiscUtils::ThouSep(AValue);
}

}  // namespace

void TSystemSoundPlayer::Play(const QString& AFileName)
{
    qor::PlaySoundFile(AFileName);
}

// AProperties and AEnableSounds are kept as references and must outlive this object; a change to
// them counts from the next call on. Both last times start at now, so the first 2500 ms after
// construction stay silent. FTicks has to stay declared before FLastSound, whose initialiser calls
// it.
THubAlerts::THubAlerts(const TProperties& AProperties, const bool& AEnableSounds, std::function<qint64()> ATicks)
    : FProperties(AProperties), FEnableSounds(AEnableSounds), FTicks(std::move(ATicks)),
      FLastSound(FTicks()), FLastSoundParking(FLastSound)
{
}

// --- sounds ------------------------------------------------------------------------

bool THubAlerts::SoundAllowed(TSoundMode AFirst, TSoundMode ASecond) const
{
    // Both callers pass smGeneral first, the mode that allows either sound; the second mode allows
    // one kind alone.
    return FEnableSounds && Sounds && (FProperties.SoundMode == AFirst || FProperties.SoundMode == ASecond);
}

void THubAlerts::PlayNewOfferSound()
{
    const qint64 now = FTicks();
    // A call exactly at the gap is still dropped: after a sound at 10000, 12500 is silent and
    // 12501 plays. Dropped calls leave the time alone, so a steady stream of offers cannot silence
    // the sound for good.
    if (FLastSound + SoundGapMs >= now)
        return;
    if (SoundAllowed(smGeneral, smOnlyCars)) {
        // The user's own sound only while its file is there (links followed).
        const QFileInfo own(FProperties.UserSoundFile);
        // canonicalFilePath is empty for a missing file or a broken link, and a folder fails
        // isFile; these cases fall back to Alert.mp3.
        const bool useOwn = !FProperties.UseDefaultSound && !FProperties.UserSoundFile.isEmpty()
                            && QFileInfo(own.canonicalFilePath()).isFile();
        Sounds->Play(useOwn ? own.canonicalFilePath()
                            : TMiscUtils::GetResourcesDir(QStringLiteral("Sounds")) + QStringLiteral("Alert.mp3"));
    }
    FLastSound = now;
}

// Keeps its own time, so the sound of a new offer just before does not swallow this one.
void THubAlerts::PlayParkingSound()
{
    const qint64 now = FTicks();
    if (FLastSoundParking + SoundGapMs >= now)
        return;
    if (SoundAllowed(smGeneral, smOnlyParking))
        Sounds->Play(TMiscUtils::GetResourcesDir(QStringLiteral("Sounds")) + QStringLiteral("ParkChange.mp3"));
    FLastSoundParking = now;
}

// --- desktop notifications --------------------------------------------------------

QString THubAlerts::NotificationName(const TDataEntry& AEntry)
{
    return QString::number(int(AEntry.AsSearchEntryType())) + QLatin1Char('=') + AEntry.IntID;
}

bool THubAlerts::OfferOfNotification(const QString& AName, TSearchEntryType& AType, QString& AIntID)
{
    bool ok = false;
    const int type = AName.section(QLatin1Char('='), 0, 0).toInt(&ok);
    // Without a "=" the first section is the whole text, so a bare "0" would pass as a class;
    // hence the separate test. On false the outputs are left untouched.
    if (!ok || type < 0 || type >= VehicleClassCount || !AName.contains(QLatin1Char('=')))
        return false;
    AType = TSearchEntryType(type);
    // Takes everything after the first "=", so an id that holds one itself survives: "0=a=b" gives
    // "a=b".
    AIntID = AName.section(QLatin1Char('='), 1);
    return true;
}

QString THubAlerts::AlertLabel(const QString& ALabel)
{
    // The label opens the notification's title, which is one line.
    const QString label = NotificationTitleText(ALabel);
    // A cut label has 67 + 3 = 70 characters, so labels of 68 to 70 stay whole and the result is
    // never longer than 70.
    return label.size() >= LabelCutFrom ? label.left(LabelKeeps) + QStringLiteral("...") : label;
}

// The look-ahead also bars digits, dots and commas, or the pattern could back off to a shorter
// number: "110 kW" would match as "11" and read "11 kW0 kW". Text that does not open with a
// figure, empty text included, comes back as it is.
QString THubAlerts::AlertPowerText(const QString& APower)
{
    // The kW figure that opens the text, unless a unit follows it already.
    static const QRegularExpression figure(QStringLiteral("^(\\d+(?:[.,]\\d+)?)(?![\\d.,]|\\s*kw)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = figure.match(APower);
    if (!match.hasMatch())
        return APower;
    return match.captured(1) + QStringLiteral(" kW") + APower.mid(match.capturedEnd(1));
}

QString THubAlerts::AlertText(const TDataEntry& AEntry)
{
    return AlertLabel(AEntry.CarLabel) + QLatin1Char('\n') + FiguresLine(AEntry) + QLatin1Char('\n')
           + QStringLiteral("Preis: %1 EUR").arg(Price(AEntry.Costs));
}

QString THubAlerts::AlertParkingText(const TDataEntry& AEntry, int AlertType)
{
    const QString figures = QLatin1Char('\n') + FiguresLine(AEntry) + QLatin1Char('\n');
    if (AlertType == 1)
        return QStringLiteral("*Gelöscht*: ") + AlertLabel(AEntry.CarLabel) + figures
               + QStringLiteral("Preis: %1 EUR").arg(Price(AEntry.Costs));
    // Costs must already hold the new price and OldCosts the former one, which goes in the
    // brackets.
    if (AlertType == 2)
        return QStringLiteral("*Aktualisiert*: ") + AlertLabel(AEntry.CarLabel) + figures
               + QStringLiteral("Neuer Preis: %1 EUR (%2 EUR)").arg(Price(AEntry.Costs), Price(AEntry.OldCosts));
    return QString();
}

void THubAlerts::Present(const TDataEntry& AEntry, const QString& AText)
{
    // OfferOfNotification turns this name back into the class and offer id.
    if (Center)
        Center->PresentNotification(NotificationName(AEntry), AText);
}

// Asks neither ShowNotifications nor the window's state, unlike ShowAlertParking; that choice is
// left to the caller.
void THubAlerts::ShowAlert(const TDataEntry& DataEntry)
{
    Present(DataEntry, AlertText(DataEntry));
}

void THubAlerts::ShowAlertParking(const TDataEntry& DataEntry, int AlertType)
{
    // Parked offers follow the rule of new offers: always, or only while the
    // window is minimised when dontshowduringvisible asks for that.
    if (!FProperties.ShowNotifications)
        return;
    // Without a view the window does not count as minimised, so nothing is shown while this
    // setting is on.
    if (FProperties.DontShowDuringVisible && !(View && View->IsMinimised()))
        return;
    Present(DataEntry, AlertParkingText(DataEntry, AlertType));
}

// --- toasts and the message centre -------------------------------------------------

void THubAlerts::ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                           double AFontSize)
{
    // Toasts sound in smGeneral alone, and no gap is kept between them.
    if (FEnableSounds && Sounds && FProperties.SoundMode == smGeneral)
        Sounds->Play(TMiscUtils::GetResourcesDir(QStringLiteral("Sounds")) + QStringLiteral("Toast.mp3"));
    if (View)
        View->ShowToastFrame(ACaption, AMSG, AType, ADuration, std::max(AFontSize, MinToastFontSize));
    LogToast(ACaption, AMSG, AType);
}

void THubAlerts::LogToast(const QString& ACaption, const QString& AMSG, TToastType AType)
{
    // Trimmed before the new entry is added: of 21 entries the newest 20 stay, and the list may
    // then reach 21 again.
    if (FMessages.size() > MessageCenterKeeps)
        FMessages.erase(FMessages.begin(), FMessages.end() - MessageCenterKeeps);
    // Repeated toasts of one kind are logged once in a row; warnings always.
    const bool repeated = ACaption != QLatin1String("Achtung") && !FMessages.empty()
                          && FMessages.back().Text.contains(ACaption);
    // Just the caption decides, so a repeat with another detail is not logged either. The stored
    // text opens with the time, which is why the caption is searched for in it.
    if (!repeated) {
        QString detail = AMSG;
        detail.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // German like every other date the program shows, whatever the machine's locale.
        static const QLocale german(QLocale::German, QLocale::Germany);
        const QString when = german.toString(qor::Now(), QStringLiteral("d. MMM yyyy HH:mm"));
        FMessages.push_back(THubMessage{when + QStringLiteral(" - ") + ACaption, detail, AType});
    }
    if (View)
        View->MessageCenterChanged(FMessages);
}

void THubAlerts::ClearMessageCenter()
{
    FMessages.clear();
    if (View)
        View->MessageCenterChanged(FMessages);
}

// --- the in-window notice -----------------------------------------------------------

void THubAlerts::ShowInternNotification(const QString& AText, int AType, int AAutoCloseTime)
{
    // After the event at hand, so that a window it opens counts.
    QTimer::singleShot(NoticeDelayMs, FContext.get(), [this, AText, AType, AAutoCloseTime] {
        // The view is tested when the timer fires, as it may have changed since the request.
        // FContext is the timer's context object, so destroying this object cancels a pending
        // notice before it can use a dead pointer.
        if (!View || View->NoticeShown())
            return;
        if (View->CurrentPage() == hpPriceRanking || View->CurrentPage() == hpTopOffers)
            View->ShowOverview();
        // The top byte is the opacity: type 1 gives opaque red, 0 and 2 opaque black, and other
        // types pass 0.
        const TAlphaColor color = AType == 1 ? 0xFFFF0000 : (AType == 0 || AType == 2) ? 0xFF000000 : 0;
        View->ShowNotice(AText, color, AAutoCloseTime);
    });
}
