#pragma once
// What the database gateway needs of the windows and the language file. The
// gateway is made before the language file loads and below the windows, so
// the shell installs both at start; until then the gateway uses German texts
// of its own and, asked nothing, goes on without its file.

#include <QString>

#include <functional>

// Asked when qor.pdb cannot be opened, on the thread that makes the gateway
// (the stock search makes its own in a worker thread).
class TDBOpenFailurePrompt {
public:
    virtual ~TDBOpenFailurePrompt() = default;
    // Error dialog with the buttons Yes and No, Yes the default; true for Yes.
    virtual bool AskYesNo(const QString& AText) = 0;
    // Error dialog with the single button Close.
    virtual void ShowError(const QString& AText) = 0;
    // Information dialog with the single button OK.
    virtual void ShowInformation(const QString& AText) { ShowError(AText); }
    // Ends the program at once, without the shut-down sequence.
    virtual void EndProgram() = 0;
};

TDBOpenFailurePrompt* DBOpenFailurePrompt();
void SetDBOpenFailurePrompt(TDBOpenFailurePrompt* APrompt);

// Numbered texts shown by the gateway; the shell installs the language
// file's. A source that answers empty text, or none at all, leaves the
// built-in German text of the translation.
using TDBTextSource = std::function<QString(int ANumber)>;
void SetDBTextSource(TDBTextSource ASource);
QString GetDBText(int ANumber);

// Numbers of the texts of the open failure.
constexpr int DBTextCannotOpen = 191;
constexpr int DBTextProgramEnds = 190;
