#pragma once
// The detail page of an offer: the template namespace "data" that answers a
// template's variables from one offer, and the render that picks one of the
// eight template files and fills it. A render keeps no state outside
// itself, so pages may render on several tasks at once.

#include "QOR.Defines.Template.h"

#include <QString>

class TDataEntry;

// The variables of one offer. Texts are escaped when the page is written;
// links and picture addresses are given only when they are http or https.
class TDataEntryNamespace : public TNamespaceProvider {
public:
    // AEntry is read during the render and must outlive it; the listing
    // address comes from the caller (it depends on the settings).
    TDataEntryNamespace(const TDataEntry* AEntry, const QString& AURL) : FEntry(AEntry), FURL(AURL) {}

    QString GetName() const override { return QStringLiteral("data"); }
    TVariableRecord GetVariable(int AIndex, const QString& AVarName) override;

private:
    const TDataEntry* FEntry;
    QString FURL;
};

// "0", "1", "0p" ... "1p_dark" with ".html": trailers use the "1" pages.
QString DetailTemplateName(const TDataEntry& AEntry, bool AVariantP, bool ADarkMode);

// The page of AEntry from the template text ATemplate; "Error: " and the
// compile errors (one a line) when the template does not compile.
QString RenderDataEntryTemplate(const TDataEntry& AEntry, const QString& ATemplate, const QString& AURL);

struct TDetailPageInput {
    QString TemplatesDir;  // the folder with the eight files
    bool VariantP = false;
    bool DarkMode = false;
    QString URL;  // the listing address the page links to
};

// Loads the chosen file (UTF-8) and renders it; "Error: " and the reason
// when the file cannot be read.
QString RenderDataEntryHTML(const TDataEntry& AEntry, const TDetailPageInput& AInput);

// The same with the program's templates folder, appearance and listing
// address taken from the hub (defaults without a hub).
QString RenderDataEntryHTML(const TDataEntry& AEntry, bool AVariantP);

// The resources' templates folder, its name matched without regard to case;
// empty when there is none.
QString GetTemplatesDir();

// True for "http://..." and "https://..." only.
bool IsWebAddress(const QString& AURL);
