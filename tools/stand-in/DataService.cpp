// The data service's account commands: GET "/?hash=<token>&cmd=<name>&..."
// with Base64 values. The answer is "[[token]]payload", enciphered with
// RC4 under the configured answer key, in Base64.
//
// Accounts come from [standin-accounts] of the service configuration
// (name=password;login code;shared secret). Answers with free text come
// from dataservice.ini of the data folder (section = command name, key
// "payload"; GETSERVERMSGRESULT: key = message id). The fault "wrongtoken"
// answers with a token other than the one sent.

#include "StandIn.h"

#include "QOR.Data.Security.h"
#include "QOR.Platform.IniFile.h"

#include <QStringList>

#include <map>

namespace {

// Payload of a command whose account check fails, and of GETSERVERMSGRESULT for an id without
// text. Login does not use it but has codes of its own.
const QString Refused = QStringLiteral("2211");

// One value of [standin-accounts], split at its semicolons, so a password cannot contain one. Only
// the code "1" lets the account log in; fields missing at the end stay empty.
struct TAccount {
    QString Password;
    QString Code;
    QString SharedSecret;
};

// The query as sent: Base64 keeps its "+", which form decoding would turn
// into a blank.
std::map<QString, QString> RawQuery(const httplib::Request& ARequest)
{
    std::map<QString, QString> values;
    const QString target = QString::fromStdString(ARequest.target);
    const qsizetype at = target.indexOf(QLatin1Char('?'));
    if (at < 0)
        return values;
    // Neither percent escapes nor Base64 are undone here. The cut is at the first "=", so padding
    // stays with the value: "pass=YQ==" gives the key "pass" and the value "YQ==". A part without
    // "=" becomes a key with an empty value, and of a repeated key the last one counts.
    for (const QString& pair : target.mid(at + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        values[equals < 0 ? pair : pair.left(equals)] = equals < 0 ? QString() : pair.mid(equals + 1);
    }
    return values;
}

// Reads and answers one request. It keeps references to the context and the request, so it must
// not outlive the handler call that made it. The query is parsed once, in the constructor.
class TAccountCommand {
public:
    TAccountCommand(const TStandInContext& AContext, const httplib::Request& ARequest)
        : FContext(AContext), FRequest(ARequest), FQuery(RawQuery(ARequest))
    {
    }

    QString Token() const { return Raw("hash"); }
    QString Command() const { return Raw("cmd"); }

    // Tokens are four characters of the shared table.
    bool TokenValid() const
    {
        // With no table configured every token is refused.
        const QString table = FContext.Config.TokenTable();
        const QString token = Token();
        if (token.size() != 4 || table.isEmpty())
            return false;
        for (const QChar c : token)
            if (!table.contains(c))
                return false;
        return true;
    }

    // Chooses the answer by command name, and each branch makes the account check it needs. An
    // unknown command gets an empty payload, which is still sent with the token.
    QString Payload() const
    {
        const QString command = Command();
        if (command == QLatin1String("CHECKAUTH"))
            return Login();
        if (command == QLatin1String("GETUSERDATA"))
            return KnownLogin() ? UserData() : Refused;
        if (command == QLatin1String("GETXMLCIPHERCODE") || command == QLatin1String("GETUPDATEINFO"))
            return KnownLogin() ? Stored(command) : Refused;
        if (command == QLatin1String("GETUPDATEINFOFILE"))
            return ServiceLogin(FContext.Config.UpdateInfoAccount()) ? Stored(command) : Refused;
        if (command == QLatin1String("GETPASSWORDRESULT"))
            return ServiceLogin(FContext.Config.PasswordAccount()) ? Stored(command) : Refused;
        if (command == QLatin1String("GETDOWNLOADURL"))
            return Stored(command) + (Raw("zip") == QLatin1String("1") ? QStringLiteral(".zip") : QString());
        if (command == QLatin1String("GETSERVERMESSAGESRESULT"))
            return Known() ? Stored(command) : Refused;
        if (command == QLatin1String("GETSERVERMSGRESULT"))
            return Known() ? Message() : Refused;
        for (const char* name : {"SETSTILLLOGGED", "SETLOGGEDOUT", "SETUSERVERSION", "SETUSERLANG", "SETUSERPLATFORMSCOUNT"})
            if (command == QLatin1String(name)) {
                // The account's messages are kept for the tests (the name as sent).
                KeepRequest(FContext, command.toLower().toStdString(), Decoded("name").toStdString());
                // The report was kept before this check, so a refused one is on record as well.
                return Known() ? QStringLiteral("1") : Refused;
            }
        return QString();
    }

private:
    QString Raw(const char* AKey) const
    {
        const auto found = FQuery.find(QLatin1String(AKey));
        return found == FQuery.end() ? QString() : found->second;
    }
    QString Decoded(const char* AKey) const { return DecodeBase64Str(Raw(AKey)); }

    // Looks the decoded name up and fills AAccount only on success; an empty or unknown name
    // fails. The value "geheim;1;abc" gives the password "geheim", the code "1" and the secret
    // "abc".
    bool FindAccount(TAccount& AAccount) const
    {
        const QString name = Decoded("name");
        const QString section = QStringLiteral("standin-accounts");
        if (name.isEmpty() || !FContext.Config.Ini().ValueExists(section, name))
            return false;
        const QStringList fields = FContext.Config.Value(section, name).split(QLatin1Char(';'));
        AAccount = {fields.value(0), fields.value(1), fields.value(2)};
        return true;
    }
    bool Known() const
    {
        TAccount account;
        return FindAccount(account);
    }
    bool KnownLogin() const
    {
        TAccount account;
        return FindAccount(account) && account.Password == Decoded("pass") && account.Code == QLatin1String("1");
    }
    // The password must equal the account's name. An unconfigured account matches nobody; without
    // that test a request with neither name nor password would pass.
    bool ServiceLogin(const QString& AAccount) const
    {
        return !AAccount.isEmpty() && Decoded("name") == AAccount && Decoded("pass") == AAccount;
    }

    // Gives "2" for an unknown name or a wrong password, the account's own code when that is not
    // "1", and otherwise "1;<server>;<secret>". The server is empty unless "getserver" is "1", but
    // its semicolon stays: "1;;abc".
    QString Login() const
    {
        TAccount account;
        if (!FindAccount(account) || account.Password != Decoded("pass"))
            return QStringLiteral("2");
        if (account.Code != QLatin1String("1"))
            return account.Code;
        // The data server is this stand-in, as the client reached it.
        const QString server = Raw("getserver") == QLatin1String("1")
                                   ? QStringLiteral("https://") + QString::fromStdString(FRequest.get_header_value("Host"))
                                   : QString();
        return QStringLiteral("1;") + server + QLatin1Char(';') + account.SharedSecret;
    }

    // Name, company and further fields the client skips, the shared secret eleventh.
    QString UserData() const
    {
        // Payload calls this after KnownLogin succeeded, so the result of FindAccount needs no
        // test. One semicolon after the name and nine after the company put the secret in field
        // 11.
        TAccount account;
        FindAccount(account);
        return Decoded("name") + QStringLiteral(";\"Autohaus Demo\"") + QString(9, QLatin1Char(';')) + account.SharedSecret;
    }

    qor::TMemIniFile Answers() const { return qor::TMemIniFile(FContext.DataDir + QStringLiteral("/dataservice.ini")); }
    QString Stored(const QString& ACommand) const
    {
        return Answers().ReadString(ACommand, QStringLiteral("payload"), QString());
    }
    QString Message() const
    {
        const QString id = Decoded("msgid");
        const QString text = Answers().ReadString(QStringLiteral("GETSERVERMSGRESULT"), id, QString());
        return text.isEmpty() ? Refused : id + QLatin1Char('|') + text;
    }

    const TStandInContext& FContext;
    const httplib::Request& FRequest;
    std::map<QString, QString> FQuery;
};

}  // namespace

// The handler holds AContext by reference, so the context must live as long as its server takes
// requests.
void RegisterDataService(TStandInContext& AContext)
{
    AContext.Server.Get("/", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        const TAccountCommand command(AContext, ARequest);
        if (!command.TokenValid() || command.Command().isEmpty()) {
            AResponse.status = 400;
            AResponse.set_content("bad request\n", "text/plain");
            return;
        }
        QString token = command.Token();
        // The changed token must differ from the one sent whatever its letters. "aBcD" becomes
        // "ABCD"; one without small letters also gets an "x", so "ABCD" becomes "abcdx" and "1234"
        // becomes "1234x".
        if (FaultFor(AContext, ARequest) == "wrongtoken")
            token = token.toUpper() == token ? token.toLower() + QLatin1Char('x') : token.toUpper();
        const QString plain = QStringLiteral("[[") + token + QStringLiteral("]]") + command.Payload();
        const std::string body = TQORSecurity::EncryptString(AContext.Config.AnswerKey(), plain).toStdString();
        AResponse.set_content(body, "text/html");
    });
}
