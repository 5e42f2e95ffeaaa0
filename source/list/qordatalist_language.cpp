/*
 * Fills a set of list texts with the built-in German labels by walking a table that pairs each
 * text member with its wording.
 */
#include "qordatalist_language.h"

namespace {

using L = TQORDataListLanguage;

// A member pointer names the field without needing an object, so one table can serve whichever
// text set is passed in.
struct TFormText {
    QString L::* Label;
    const char* Text;
};

// A new label needs just a line here. The wording is read as UTF-8, which matters for umlauts as
// in "Händler".
const TFormText FormTexts[] = {
    {&L::EZ, "EZ"}, {&L::KM, "KM"}, {&L::Color, "Farbe"}, {&L::KW, "KW"}, {&L::Build, "Aufbau"},
    {&L::Fuel, "Kraftstoff"}, {&L::Gear, "Getriebe"}, {&L::sPrivate, "Privat"}, {&L::sDealer, "Händler"},
    {&L::Tel, "Tel"}, {&L::Klima, "Klima"}, {&L::Navi, "Navi"}, {&L::Leather, "Leder"},
    {&L::Xenon, "Xenon"}, {&L::ParkAssistance, "EPH"}, {&L::Sunroof, "Schiebedach"},
    {&L::AluWheels, "Alufelgen"}, {&L::AllWheel, "Allrad"}, {&L::CrashCar, "Unfallwagen"},
    {&L::EFH, "EFH"}, {&L::ESP, "ESP"}, {&L::ABS, "ABS"}, {&L::Manual, "Manuell"},
    {&L::Automatic, "Automatik"}, {&L::Power, "kW"}, {&L::Price, "Preis"}, {&L::Offeror, "Anbieter"},
    {&L::ZIP, "PLZ"}, {&L::Radius, "Umkreis"}, {&L::VAT, "MwSt."}, {&L::VB, "VB"}, {&L::Axes, "Achsen"},
    {&L::EBS, "EBS"}, {&L::Crane, "Kran"}, {&L::DiscBrake, "Scheibenbremse"},
    {&L::Compressor, "Kompressor"}, {&L::AuxiliaryHeating, "Standheizung"}, {&L::Tempomat, "Tempomat"},
    {&L::ParticleFilter, "Partikelfilter"}, {&L::TV, "TV"}, {&L::Kickstarter, "Kickstarter"},
    {&L::Electrostarter, "Elektrostarter"}};

}  // namespace

void SetFormTexts(TQORDataListLanguage& ATexts)
{
    // Overwrites what the listed members held; members not in the table keep their value.
    for (const TFormText& text : FormTexts)
        ATexts.*text.Label = QString::fromUtf8(text.Text);
}
