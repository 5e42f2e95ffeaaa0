#pragma once
// Jobs that hand texts to the maker's cloud mail service, which composes
// and delivers the mails: the queued hit notifications as one mail, and the
// system report. Each sends one request on the calling thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMailNotify {
public:
    // ATexts: the queued notification texts, oldest first; the mail
    // carries them newest first.
    TMailNotify(const QStringList& ATexts, const QString& AReciever, const QString& AUserName,
                const QString& APassword);

    // True when the service took the mail; nothing is sent (and false
    // returned) without content.
    bool Execute();

    // The text of "mailcontent".
    QString Content() const;

private:
    QString FUsername;
    QString FPassword;
    QString FReciever;
    QStringList FContent;
};

class TSysInfoMail {
public:
    TSysInfoMail(const QString& AUserName, const QString& AContent) : FUsername(AUserName), FContent(AContent) {}

    // True when the service took the report; an empty report sends nothing.
    bool Execute();

private:
    QString FUsername;
    QString FContent;
};

// ABytes as a zlib stream (RFC 1950) at the given level, window bits 15,
// memory level 9; empty when compression fails.
QByteArray ZlibCompress(const QByteArray& ABytes, int ALevel);
