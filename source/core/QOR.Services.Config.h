#pragma once
// Where the maker's services live and the secrets they share with the
// program: one ini file, read by the program and by the local stand-in of
// those services, so that neither holds a host, port or secret in code.
//
// The file is QOR_SERVICES_CONFIG when set, else services/services.ini of
// the resources folder.

#include "QOR.Platform.IniFile.h"

#include <QString>
#include <QStringList>

#include <memory>

class TQORServiceConfig {
public:
    // The file in force; read again when the path changed or Reload() ran.
    static std::shared_ptr<const TQORServiceConfig> Current();
    static void Reload();
    static QString DefaultFileName();

    explicit TQORServiceConfig(const QString& AFileName);

    const QString& FileName() const { return FIni.FileName(); }
    QString Value(const QString& ASection, const QString& AKey, const QString& ADefault = QString()) const;
    int IntValue(const QString& ASection, const QString& AKey, int ADefault) const;

    // "scheme://host:port" of a service section (scheme https when missing,
    // the port left out when none is given).
    QString BaseURL(const QString& ASection) const;
    QString Host(const QString& ASection) const;
    int Port(const QString& ASection, int ADefault) const;
    // The extra CA file trusted besides the system's; a relative path is
    // taken from the file's own folder. Empty when none is named.
    QString CAFile() const;

    // Shared values of the data service's account commands ([dataservice]).
    // RC4 key of its answers.
    QString AnswerKey() const;
    // The characters request tokens are drawn from, one entry each.
    QString TokenTable() const;
    // Domains under which a login answer may name the data server.
    QStringList AllowedServerDomains() const;
    // Data server of server.ini when none is stored, and the domain of
    // retired servers that a stored address must not point to any more.
    QString DefaultServer() const;
    QString RetiredServerDomain() const;
    // Fixed accounts of the update information and the password reminder
    // (name and password alike).
    QString UpdateInfoAccount() const;
    QString PasswordAccount() const;

    const qor::TMemIniFile& Ini() const { return FIni; }

private:
    qor::TMemIniFile FIni;
};
