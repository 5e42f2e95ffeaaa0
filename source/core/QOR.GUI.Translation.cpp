/*
 * Reads texts from one ini language file held in memory and hands them out by number, by hint code
 * or as whole label sets. The constructor and a later reload share one opening step that drops the
 * previous content first. Messages and hints get their line breaks and brand names replaced on
 * each read, while list labels are copied raw. Lists receive new labels only through TranslateForm
 * or TranslateDataList, so a reload alone leaves them as they were.
 */
#include "QOR.GUI.Translation.h"

#include "QOR.Utils.Misc.h"
#include "StrUtilsEx.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

using TLabel = QString TQORDataListLanguage::*;
using L = TQORDataListLanguage;

// Keys "1" to "61" of the section "datalist", in key order.
constexpr TLabel NumberedLabels[] = {
    &L::EZ, &L::KM, &L::Color, &L::KW, &L::Build, &L::Fuel, &L::Gear, &L::sPrivate, &L::sDealer, &L::Tel,
    &L::Klima, &L::Navi, &L::Leather, &L::Xenon, &L::ParkAssistance, &L::Sunroof, &L::AluWheels, &L::AllWheel,
    &L::CrashCar, &L::EFH, &L::ESP, &L::ABS, &L::Hint1, &L::Hint2, &L::Hint3, &L::Hint4, &L::cDeleted,
    &L::cUpdate, &L::Manual, &L::Automatic, &L::Power, &L::Price, &L::Offeror, &L::ZIP, &L::Radius, &L::cTo,
    &L::VAT, &L::VB, &L::Axes, &L::TW, &L::Cargo, &L::CA, &L::EBS, &L::Crane, &L::Liftgate, &L::Suspension,
    &L::DiscBrake, &L::SlidingDoor, &L::Divider, &L::Compressor, &L::AuxiliaryHeating, &L::Hydraulics,
    &L::Intarder, &L::Retarder, &L::FullCasing, &L::Tempomat, &L::ParticleFilter, &L::TV, &L::Catalyzer,
    &L::Kickstarter, &L::Electrostarter,
};
constexpr TLabel SpareLabels[] = {
    &L::s1, &L::s2, &L::s3, &L::s4, &L::s5, &L::s6, &L::s7, &L::s8,
    &L::s9, &L::s10, &L::s11, &L::s12, &L::s13, &L::s14, &L::s15, &L::s16,
};

// The main window's mask lists take the texts but redraw them themselves.
constexpr size_t FirstMaskList = 16;
constexpr size_t MaskListCount = 8;

// Checks for the library on each call, so texts follow its coming or going without a reload.
QString Branded(const QString& AText)
{
    if (!TBrandingUtils::IsBrandingLibraryPresent())
        return AText;
    const TBrandingUtils branding;
    QString text = StringReplace(AText, QStringLiteral("QOR"), branding.Str1(), rfReplaceAll);
    for (const QString& brand : {QStringLiteral("Kelvora"), QStringLiteral("KELVORA")})
        text = StringReplace(text, brand, branding.Str2(), rfReplaceAll);
    return text;
}

}  // namespace

TTranslationHandling::TTranslationHandling(const QString& ALanguageFile)
{
    Open(ALanguageFile);
    if (TBrandingUtils::IsBrandingLibraryPresent())
        FBranding = std::make_unique<TBrandingUtils>();
}

TTranslationHandling::~TTranslationHandling() = default;

QString TTranslationHandling::LanguageFile(const QString& ALanguage)
{
    return TMiscUtils::GetResourcesDir(QStringLiteral("lang")) + ALanguage + QStringLiteral(".lng");
}

void TTranslationHandling::ReloadTranslation(const QString& ALanguageFile)
{
    Open(ALanguageFile);
}

void TTranslationHandling::Open(const QString& ALanguageFile)
{
    FIni.Clear();
    FIni.SetFileName(ALanguageFile);
    FCurrentLang = QFileInfo(ALanguageFile).fileName();
    // Cuts the four characters of ".lng", so "Deutsch.lng" becomes "Deutsch"; a file name with an
    // extension of another length would give a wrong language name.
    FCurrentLang.chop(4);
    if (!FIni.Reload()) {
        // Clears again so that no partly read content can be served after the exception;
        // FCurrentLang already names the new file by then.
        FIni.Clear();
        throw std::runtime_error(("cannot read " + ALanguageFile + ": " + FIni.LastError()).toStdString());
    }
}

QString TTranslationHandling::Text(const QString& ASection, const QString& AKey) const
{
    const QString raw = FIni.ReadString(ASection, AKey, QString());
    // An ini value fits on one line, so the file writes a break as a backslash and "n", which
    // becomes CR LF here.
    return Branded(StringReplace(raw, QStringLiteral("\\n"), QStringLiteral("\r\n"), rfReplaceAll));
}

QString TTranslationHandling::GetMSG(int Code) const
{
    const QString text = Text(QStringLiteral("msg"), QString::number(Code));
    // An empty or missing entry falls back to the fixed German text, which exists only for 190 and
    // 191.
    return text.isEmpty() ? BuiltInMSG(Code) : text;
}

QString TTranslationHandling::GetHint(const QString& Code) const
{
    return Code.isEmpty() ? QString() : Text(QStringLiteral("hints"), Code);
}

QString TTranslationHandling::BuiltInMSG(int Code)
{
    switch (Code) {
    case 190:
        return QStringLiteral("Ohne Datenbank kann das Programm nicht arbeiten und wird jetzt beendet.");
    case 191:
        return QStringLiteral("Die Datenbank konnte nicht geöffnet werden.\r\n"
                              "Möchten Sie das Programm trotzdem weiter ausführen?");
    default:
        return QString();
    }
}

void TTranslationHandling::TranslateDataList(TQORDataListLanguage& Trans) const
{
    const QString section = QStringLiteral("datalist");
    int key = 1;
    // The position in the table is the key: EZ reads "1", Hint1 reads "23". Inserting a label in
    // the middle would shift all later ones, and a missing key empties its label.
    for (TLabel label : NumberedLabels)
        Trans.*label = FIni.ReadString(section, QString::number(key++), QString());
    key = 1;
    for (TLabel label : SpareLabels)
        Trans.*label = FIni.ReadString(section, QStringLiteral("s") + QString::number(key++), QString());
    Trans.Lang = FCurrentLang.contains(QLatin1String("Deutsch")) ? QStringLiteral("Deutsch") : QStringLiteral("English");
}

void TTranslationHandling::TranslateForm(TTranslatedForm& Form) const
{
    if (Form.FormName() != QLatin1String("Main"))
        return;
    const std::vector<TTranslatedDataList*> lists = Form.DataLists();
    for (size_t i = 0; i < lists.size(); ++i) {
        TranslateDataList(lists[i]->Translation());
        // Indices 16 to 23 get their texts but no update call; 0 to 15 and 24 onwards get both.
        if (i < FirstMaskList || i >= FirstMaskList + MaskListCount)
            lists[i]->UpdateTranslation();
    }
}
