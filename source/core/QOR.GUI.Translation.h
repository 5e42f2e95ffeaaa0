#pragma once
// Numbered texts, hints and result-list labels from a language file
// "<language>.lng" (ini sections "msg", "hints" and "datalist").

#include "QOR.GUI.Utils.Branding.h"
#include "QOR.Platform.IniFile.h"

#include <QString>

#include <memory>
#include <vector>

// The labels a result list shows; the list owns one and the language file
// fills it.
struct TQORDataListLanguage {
    QString EZ, KM, Color, KW, Build, Fuel, Gear, sPrivate, sDealer, Tel, Klima, Navi, Leather, Xenon;
    QString ParkAssistance, Sunroof, AluWheels, AllWheel, CrashCar, EFH, ESP, ABS, cDeleted, cUpdate;
    QString Manual, Automatic, Power, Price, Offeror, ZIP, Radius, cTo, VAT, VB, Axes, TW, Cargo, CA;
    QString EBS, Crane, Liftgate, Suspension, DiscBrake, SlidingDoor, Divider, Compressor;
    QString AuxiliaryHeating, Hydraulics, Intarder, Retarder, FullCasing, Tempomat, ParticleFilter, TV;
    QString Catalyzer, Kickstarter, Electrostarter, Hint1, Hint2, Hint3, Hint4, Lang;
    QString s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12, s13, s14, s15, s16;

    void Assign(const TQORDataListLanguage& ASource) { *this = ASource; }
    bool operator==(const TQORDataListLanguage&) const = default;
};

// What the translation needs of a result list; the list control implements it.
class TTranslatedDataList {
public:
    virtual ~TTranslatedDataList() = default;
    virtual TQORDataListLanguage& Translation() = 0;
    // Hands the texts to the presentation in use.
    virtual void UpdateTranslation() = 0;
};

// What the translation needs of a window; the main window implements it.
class TTranslatedForm {
public:
    virtual ~TTranslatedForm() = default;
    virtual QString FormName() const = 0;
    // The main window's result lists in their fixed order: eight offer lists,
    // eight parking lists, eight mask lists, partner sale, price ranking, top
    // offers, stock search.
    virtual std::vector<TTranslatedDataList*> DataLists() = 0;
};

class TTranslationHandling {
public:
    // Loads ALanguageFile; a missing file gives empty texts. Throws
    // std::runtime_error when the file exists but cannot be read.
    explicit TTranslationHandling(const QString& ALanguageFile);
    ~TTranslationHandling();

    // Full path of the file of a language in the resources' "lang" folder.
    static QString LanguageFile(const QString& ALanguage);

    // Throws as the constructor; after a failed reload every text is empty.
    void ReloadTranslation(const QString& ALanguageFile);

    QString GetMSG(int Code) const;
    QString GetHint(const QString& Code) const;
    // The German texts that are needed before any language file is loaded
    // (the database's open-failure questions); empty for every other number.
    static QString BuiltInMSG(int Code);

    void TranslateDataList(TQORDataListLanguage& Trans) const;
    void TranslateForm(TTranslatedForm& Form) const;
    void TranslateFrame() const {}

    const QString& CurrentLang() const { return FCurrentLang; }

private:
    void Open(const QString& ALanguageFile);
    QString Text(const QString& ASection, const QString& AKey) const;

    QString FCurrentLang;
    qor::TMemIniFile FIni;
    std::unique_ptr<TBrandingUtils> FBranding;
};
