/*
 * Dials a stored number by the first way the settings switch on: the phone app, the "tel:"
 * handler, "callto:", then an individual program. Each way builds its own form of the number,
 * drops the "(0)" and goes on only if IsDiallable accepts the result. The settings are a copy, so
 * later changes count only after UpdateProperties.
 */
#include "QOR.API.Telecommunication.Base.h"

#include "QOR.API.Telecommunication.QORRemote.h"
#include "QOR.Defines.Data.Base.h"
#include "QOR.Platform.Process.h"

#include <QRegularExpression>

namespace {

QString WithoutTrunkMarker(QString ANumber)
{
    // Only the first marker goes: 49(0)89123 becomes 4989123. A second one would leave brackets,
    // which IsDiallable refuses.
    const qsizetype at = ANumber.indexOf(QLatin1String("(0)"));
    if (at >= 0)
        ANumber.remove(at, 3);
    return ANumber;
}

// Cuts characters below code 33 at both ends.
QString TrimControls(const QString& AText)
{
    // The kept range is [first, last). A text of blanks alone ends with first equal to last and
    // gives the empty text.
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && AText.at(first).unicode() < 33)
        ++first;
    while (last > first && AText.at(last - 1).unicode() < 33)
        --last;
    return AText.mid(first, last - first);
}

}  // namespace

TTelecomHandling::TTelecomHandling()
{
    UpdateProperties();
}

TTelecomHandling::TTelecomHandling(const TProperties& AProperties)
{
    FProperties.Assign(AProperties);
}

TTelecomHandling::~TTelecomHandling() = default;

void TTelecomHandling::UpdateProperties()
{
    TPropertiesHandling().GetProperties(FProperties, false);
}

void TTelecomHandling::Callback(const QString& Status)
{
    if (ComCallback)
        ComCallback(Status);
}

QString TTelecomHandling::InternationalForm(const QString& ANumber)
{
    return WithoutTrunkMarker(QLatin1Char('+') + ANumber);
}

QString TTelecomHandling::CallToForm(const QString& ANumber, bool AUseLandCode)
{
    // 49(0)170 becomes 0049170 with the land code and 0170 without it. Without the land code, a
    // number that doesn't start with 49 keeps its digits.
    QString number = ANumber;
    if (AUseLandCode)
        number = QStringLiteral("00") + ANumber;
    else if (ANumber.startsWith(QLatin1String("49")))
        number = QLatin1Char('0') + ANumber.mid(2);
    return TrimControls(WithoutTrunkMarker(number));
}

QString TTelecomHandling::CompanionForm(const QString& ANumber, bool AUseLandCode)
{
    // Unlike in CallToForm, a number without the land code option keeps its leading 49.
    return WithoutTrunkMarker(AUseLandCode ? QStringLiteral("00") + ANumber : ANumber);
}

bool TTelecomHandling::IsDiallable(const QString& AForm)
{
    // At least one digit is required, so the empty text and a lone "+" fail.
    static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
    return digits.match(AForm).hasMatch();
}

QString TTelecomHandling::CallMessage(const TDataEntry& AEntry, const QString& APairingCode, const QString& APhone)
{
    // Both keys overwrite entries of the same name in the offer's object. With the replace
    // handler, invalid UTF-8 is substituted; the default handler would throw.
    TOrderedJson json = AEntry.AsQORRemoteObject();
    json["pairingcode"] = APairingCode.toStdString();
    json["phone"] = APhone.toStdString();
    // ensure_ascii writes every character from 127 up as a lower-case \u escape.
    return QString::fromStdString(json.dump(-1, ' ', true, TOrderedJson::error_handler_t::replace));
}

QStringList TTelecomHandling::IndividualCommand(const QString& AProgram, const QString& ANumber)
{
    QStringList command = AProgram.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << ANumber;
    return command;
}

void TTelecomHandling::OpenTel(const QString& ANumber)
{
    const QString number = InternationalForm(ANumber);
    if (IsDiallable(number))
        qor::OpenWithSystem(QStringLiteral("tel:") + number);
}

void TTelecomHandling::MakeCall(const QString& Number, const TDataEntry* Entry, int AProfileSelected)
{
    const TProperties& p = FProperties;
    if (p.UseQORRemoteDial) {
        RemoteCall(Number, Entry, AProfileSelected);
        return;
    }
    // The named calling applications of other systems are, here, whatever
    // the desktop has registered for "tel:" links.
    if (p.UseSkype || p.UseTelephone || p.UseFaceTime || p.UseFrizzix || p.UseDefaultCallApp) {
        OpenTel(Number);
        return;
    }
    if (p.UseCallTo) {
        const QString number = CallToForm(Number, p.UseLandCode);
        // Reported once the link is handed over, not when the other side answers.
        if (IsDiallable(number) && qor::OpenWithSystem(QStringLiteral("callto:") + number))
            Callback(QStringLiteral("connected"));
        return;
    }
    if (p.UseXLite)
        return;
    const QString number = InternationalForm(Number);
    const QStringList command = IndividualCommand(p.IndividualCallAppPath, number);
    // With an empty program setting the number is the only item, and the size test keeps it from
    // being started as a program.
    if (IsDiallable(number) && command.size() > 1)
        qor::StartProgram(command.first(), command.mid(1));
}

void TTelecomHandling::RemoteCall(const QString& ANumber, const TDataEntry* AEntry, int AProfileSelected)
{
    const TQORRemoteDialProfiles& profiles = FProperties.QORRemoteDialProfiles;
    if (!AEntry)
        return;
    // The default index passes the same range check as a chosen one, so an empty profile list ends
    // the call here.
    const int index = AProfileSelected == -1 ? profiles.GetDefaultProfileIndex() : AProfileSelected;
    if (index < 0 || index >= profiles.Count())
        return;
    const QString phone = CompanionForm(ANumber, FProperties.UseLandCode);
    // A bare 49 with the land code gives 0049, four characters, and is dropped.
    if (phone.size() <= 4 || phone.contains(QLatin1String("tel"), Qt::CaseInsensitive) || !IsDiallable(phone))
        return;
    const TQORRemoteDialProfile& profile = profiles[index];
    // A further call through this object destroys the previous handler.
    FQORRemoteHandling = std::make_unique<TQORRemoteDialHandling>();
    FQORRemoteHandling->MakeCall(profile.Host, profile.Port, profile.ConnectionCode,
                                 CallMessage(*AEntry, profile.PairingCode, phone), profile.DialMode, index,
                                 FProperties.EnableIPSync);
}
