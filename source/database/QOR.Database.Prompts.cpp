/*
 * Keeps two process-wide hooks without a lock, a borrowed prompt pointer and a text source.
 */
#include "QOR.Database.Prompts.h"

#include "QOR.GUI.Translation.h"

namespace {

TDBOpenFailurePrompt* Prompt = nullptr;

TDBTextSource& TextSource()
{
    // Made on first use, so it is ready even for a call during static initialisation.
    static TDBTextSource source;
    return source;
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
    return text.isEmpty() ? TTranslationHandling::BuiltInMSG(ANumber) : text;
}
