/*
 * Turns the program's arguments into a TCommandLine and, in a separate step, into environment
 * variables. ReadCommandLine only parses and reports: it prints nothing, does not exit and leaves
 * the environment alone, so the caller acts on Action and Text. ApplyCommandLine then writes the
 * collected pairs, which has to happen before any code reads those variables. One table drives
 * both the accepted options and the variables they set.
 */
#include "QOR.App.CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

struct TEnvOption {
    const char* Name;
    const char* Variable;
    const char* ValueName;
    // UTF-8, since the texts hold umlauts; Name and Variable are read as Latin-1 and must stay
    // ASCII.
    const char* Description;
};

// Each option stands for the environment variable of the same meaning.
constexpr TEnvOption EnvOptions[] = {
    {"data-home", "QOR_DATA_HOME", "Ordner",
     "Ordner, unter dem der Programmordner com.brenholt.qorplus/qorplus liegt (statt ~/.local/share)."},
    {"resources", "QOR_RESOURCES", "Ordner",
     "Ressourcenordner (Sprachdateien, Vorlagen, Kataloge) statt des mitgelieferten."},
    {"services-config", "QOR_SERVICES_CONFIG", "Datei",
     "Dienstkonfiguration (Adressen der Dienste, [tls] cafile) statt services/services.ini der Ressourcen."},
    {"credential-store", "QOR_CREDENTIAL_STORE", "keyring|memory",
     "Wo Passwörter liegen: im Schlüsselbund (Standard) oder nur bis zum Programmende im Speicher."},
};

// The options the application object of the windows takes for itself
// (-platform xcb, -style Fusion ...): accepted here and left to it.
constexpr const char* QtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                                             "stylesheet", "display", "geometry", "title", "session"};
constexpr const char* QtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

// The first matching outcome wins: parse error, help, version, stray argument, bad option value.
// If none applies, Action keeps its default and Environment holds one pair per option given.
TCommandLine ReadCommandLine(const QStringList& AArguments)
{
    QCommandLineParser parser;
    // Without this mode "-platform xcb" would be read as the bundled short options -p, -l, -a and
    // so on, and be refused as unknown.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Registered only so that parse() accepts them and takes the next word as their value;
    // otherwise the "xcb" of "-platform xcb" would count as a stray argument. The values are not
    // read here.
    for (const char* name : QtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QtSwitches) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.setApplicationDescription(QStringLiteral("QOR Plus: neue Fahrzeugangebote der Marktplätze, sobald sie erscheinen."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QList<QCommandLineOption> envOptions;
    for (const TEnvOption& o : EnvOptions) {
        envOptions.append(QCommandLineOption(QString::fromLatin1(o.Name),
                                             QString::fromUtf8(o.Description) + QStringLiteral(" Umgebungsvariable: ")
                                                 + QString::fromLatin1(o.Variable),
                                             QString::fromUtf8(o.ValueName)));
        parser.addOption(envOptions.last());
    }

    TCommandLine line;
    // parse() returns false on an unknown option or a missing value, where process() would print a
    // message and end the program.
    if (!parser.parse(AArguments)) {
        line.Action = TCommandLine::caError;
        line.Text = parser.errorText() + QStringLiteral("\n") + parser.helpText();
        return line;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.Action = TCommandLine::caHelp;
        line.Text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.Action = TCommandLine::caVersion;
        line.Text = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                    + QLatin1Char('\n');
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        line.Action = TCommandLine::caError;
        line.Text = QStringLiteral("Unbekanntes Argument: ") + parser.positionalArguments().first() + QStringLiteral("\n")
                    + parser.helpText();
        return line;
    }
    // envOptions was filled in the order of EnvOptions, so one index serves both.
    for (qsizetype i = 0; i < envOptions.size(); ++i) {
        if (!parser.isSet(envOptions[i]))
            continue;
        // When an option is repeated, the last value counts: "--resources a --resources b" gives
        // b.
        const QString value = parser.value(envOptions[i]);
        if (QLatin1String(EnvOptions[i].Name) == QLatin1String("credential-store") && value != QLatin1String("keyring")
            && value != QLatin1String("memory")) {
            line.Action = TCommandLine::caError;
            line.Text = QStringLiteral("--credential-store kennt nur keyring und memory, nicht \"") + value
                        + QStringLiteral("\".\n");
            return line;
        }
        // Reached by "--resources=", which the parser accepts as set with an empty value.
        if (value.isEmpty()) {
            line.Action = TCommandLine::caError;
            line.Text = QStringLiteral("--") + QLatin1String(EnvOptions[i].Name) + QStringLiteral(" braucht einen Wert.\n");
            return line;
        }
        line.Environment.append({QByteArray(EnvOptions[i].Variable), value});
    }
    return line;
}

// Overwrites variables that are already set, so the command line wins over the inherited
// environment; options not given leave theirs untouched. Action is not checked here: after
// caError, Environment may still hold pairs collected before the bad value.
void ApplyCommandLine(const TCommandLine& ALine)
{
    for (const auto& [name, value] : ALine.Environment)
        qputenv(name.constData(), value.toLocal8Bit());
}
