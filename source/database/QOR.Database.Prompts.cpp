#include "QOR.Database.Prompts.h"

namespace {

TDBOpenFailurePrompt* Prompt = nullptr;

TDBTextSource& TextSource()
{
    static TDBTextSource source;
    return source;
}

QString BuiltInText(int ANumber)
{
    switch (ANumber) {
    case DBTextCannotOpen:
        return QStringLiteral("Die Datenbank konnte nicht geöffnet werden.\r\n\r\n"
                              "Möchten Sie das Programm trotzdem ohne Datenbank starten?");
    case DBTextProgramEnds:
        return QStringLiteral("Ohne Datenbank kann das Programm nicht arbeiten und wird jetzt beendet.");
    default:
        return QString();
    }
}

}  // namespace

TDBOpenFailurePrompt* DBOpenFailurePrompt()
{
    return Prompt;
}

void SetDBOpenFailurePrompt(TDBOpenFailurePrompt* APrompt)
{
    Prompt = APrompt;
}

void SetDBTextSource(TDBTextSource ASource)
{
    TextSource() = std::move(ASource);
}

QString GetDBText(int ANumber)
{
    const QString text = TextSource() ? TextSource()(ANumber) : QString();
    return text.isEmpty() ? BuiltInText(ANumber) : text;
}
