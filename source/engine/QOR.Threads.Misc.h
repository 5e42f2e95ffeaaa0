#pragma once
// Small jobs, each run on the thread that calls it: those that hand texts
// to the maker's cloud mail service, which composes and delivers the mails
// (the queued hit notifications as one mail, and the system report), and
// the picture download of one list row.

#include "QOR.Defines.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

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

// --- picture download --------------------------------------------------------
// Fetches the offer's picture, makes a thumbnail of fixed size that shows
// the whole picture centred on a plain background, and hands it over as
// JPEG. The job knows nothing of threads or of the hub.

// Which kind of list a picture belongs to.
enum TQORImgDataType : std::uint8_t { idtCars, idtParking, idtParallel, idtFennimo };

// Receives the finished thumbnail; called on the job's thread.
using TOnImageReady = std::function<void(TQORImgDataType ADataType, TQORDataListType AListType,
                                         const QByteArray& AData, const QString& AIntID, bool AAddToCache)>;

class TQORHTTPPool;

class TImageDownload {
public:
    // Width and Height are not used: every thumbnail has one size.
    // AScale is the screen's pixel density; 0 means there is no screen.
    TImageDownload(TQORImgDataType DataType, TQORDataListType AListType, const QString& AIntID, const QString& URL,
                   int Width, int Height, bool AddToCache, bool AIsDark, double AScale = 0);

    // Downloads, makes the thumbnail and calls OnReady with it; a failed
    // request, a status other than 200, fewer than 10 bytes or bytes that
    // are no picture end the job without a call.
    void Start();
    TOnImageReady OnReady;
    // Where the request borrows its client; null: a client of its own.
    TQORHTTPPool* Connections = nullptr;

    // The thumbnail's pixels: 103 x 70 points at AScale (2 without a screen).
    static QSize ThumbnailSize(double AScale);
    // Where a picture of APicture pixels is drawn in a box of ABox pixels.
    static QRect FitRect(QSize APicture, QSize ABox);
    // AData decoded and drawn into the thumbnail as JPEG; false when AData
    // is no picture.
    static bool MakeThumbnail(const QByteArray& AData, double AScale, bool AIsDark, QByteArray& AJPEG);

    // Smallest body taken for a picture.
    static constexpr int MinPictureBytes = 10;

private:
    bool Download(QByteArray& AData) const;

    TQORImgDataType fDataType;
    TQORDataListType fListType;
    QString fURL;
    QString fIntID;
    bool fAddToCache;
    bool fIsDark;
    double fScale;
    QByteArray FTmpBmp;
};
