/*
 * Sends texts to the mail service and turns a downloaded picture into a thumbnail, in the thread
 * of the caller. Both mail jobs build a JSON body and pass it to one helper, which compresses and
 * posts it and reduces the outcome to a bool. The picture job runs download, decode, fit, draw and
 * encode in that order, and the first step that fails ends it. Its receiver and optional
 * connection pool are plain fields, to be set before the job starts.
 */
#include "QOR.Threads.Misc.h"

#include "QOR.Defines.Data.Base.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Net.HTTP.Pool.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Pictures.h"

#include <QImage>
#include <QPainter>

#include <zlib.h>

#include <exception>
#include <optional>

namespace {

const QString MailService = QStringLiteral("mailservice");

// Asks for the current configuration on each call, so no value is kept between two mails.
QString ServiceValue(const char* AKey)
{
    return TQORServiceConfig::Current()->Value(MailService, QString::fromLatin1(AKey));
}

// Posts the compressed JSON to the mail service; true on an answer of 2xx.
bool PostToMailService(const TOrderedJson& ABody, const QString& APath)
{
    const QByteArray body =
        ZlibCompress(QByteArray::fromStdString(ABody.dump()), 5);
    // Even empty input compresses to a few bytes of header and checksum, so an empty result can
    // only mean failure.
    if (body.isEmpty())
        return false;
    TQORHTTP http;
    LimitAnswer(http, AnswerLimits::Mail);
    http.SetDoRedirect(false);
    http.SetMaxRedirects(2);
    http.SetUserAgent(QStringLiteral("QOR Plus"));
    SetRequestBody(http, body);
    http.Headers().Add(QStringLiteral("Content-Type: application/json"));
    // HTTP's "deflate" coding means a zlib stream, which is what ZlibCompress makes; raw deflate
    // data or a gzip file would not match this header.
    http.Headers().Add(QStringLiteral("Content-Encoding: deflate"));
    http.SetMimeType(QStringLiteral("application/json"));
    const QString url = TQORServiceConfig::Current()->BaseURL(MailService) + APath;
    if (!http.HTTPMethod(QStringLiteral("POST"), url, false))
        return false;
    // The answer says nothing more than its status.
    return http.ResultCode() == 200;
}

}  // namespace

QByteArray ZlibCompress(const QByteArray& ABytes, int ALevel)
{
    z_stream stream{};
    if (deflateInit2(&stream, ALevel, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the largest size the result can reach with these settings, so one deflate
    // call with Z_FINISH has room to end the stream and no loop is needed.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(ABytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ABytes.constData()));
    stream.avail_in = uInt(ABytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound to the bytes written; the rest was never initialised.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

TMailNotify::TMailNotify(const QStringList& ATexts, const QString& AReciever, const QString& AUserName,
                         const QString& APassword)
    : FUsername(AUserName), FPassword(APassword), FReciever(AReciever)
{
    // Each text is followed by two empty entries, and Content ends every entry with a newline: A,
    // B becomes "B", two empty lines, "A", two empty lines. An empty list leaves FContent empty,
    // which Execute refuses to send.
    for (qsizetype i = ATexts.size() - 1; i >= 0; --i)
        FContent << ATexts[i] << QString() << QString();
}

QString TMailNotify::Content() const
{
    QString text;
    for (const QString& item : FContent)
        text += item + QLatin1Char('\n');
    return text;
}

bool TMailNotify::Execute()
{
    if (FContent.isEmpty())
        return false;
    TOrderedJson body;
    body["username"] = FUsername.toStdString();
    body["password"] = FPassword.toStdString();
    // The digest covers the salt first and the user name directly after it, so changing the order
    // changes the secret.
    body["secret"] = TMiscUtils::GetMD5(ServiceValue("salt") + FUsername).toStdString();
    body["reciever"] = FReciever.toStdString();
    body["mailcontent"] = Content().toStdString();
    return PostToMailService(body, QStringLiteral("/send"));
}

bool TSysInfoMail::Execute()
{
    if (FContent.isEmpty())
        return false;
    TOrderedJson body;
    body["username"] = FUsername.toStdString();
    body["secret"] = TMiscUtils::GetMD5(ServiceValue("reportconstant")).toStdString();
    body["mailcontent"] = FContent.toStdString();
    return PostToMailService(body, QStringLiteral("/sendsysinfo"));
}

// --- picture download --------------------------------------------------------

namespace {

constexpr int ThumbnailWidthPt = 103;
constexpr int ThumbnailHeightPt = 70;
constexpr int JPEGQuality = 94;
constexpr int TimeoutSeconds = 10000;  // the client reads this as 20 s

}  // namespace

TImageDownload::TImageDownload(TQORImgDataType DataType, TQORDataListType AListType, const QString& AIntID,
                               const QString& URL, int, int, bool AddToCache, bool AIsDark, double AScale)
    : fDataType(DataType), fListType(AListType), fURL(URL), fIntID(AIntID),
      fAddToCache(AddToCache), fIsDark(AIsDark), fScale(AScale)
{
}

// A scale of 2 gives 206 x 140 pixels and 1.25 gives 129 x 88 (from 128.75 x 87.5). Zero or a
// negative scale counts as 2.
QSize TImageDownload::ThumbnailSize(double AScale)
{
    const double scale = AScale > 0 ? AScale : 2.0;
    return {int(qor::RoundHalfEven(scale * ThumbnailWidthPt)), int(qor::RoundHalfEven(scale * ThumbnailHeightPt))};
}

// Keeps the picture's proportions: the side that would leave a gap shrinks and the gap is split
// evenly. In a box of 206 x 140, 800 x 600 is narrower than the box and becomes 187 x 140 at x 9,
// while 1600 x 900 is wider and becomes 206 x 116 at y 12. The heights of both sizes must not be
// zero.
QRect TImageDownload::FitRect(QSize APicture, QSize ABox)
{
    const float ratio = float(APicture.width()) / float(APicture.height());
    int width = ABox.width();
    int height = ABox.height();
    if (float(ABox.width()) / float(ABox.height()) > ratio)
        width = int(qor::RoundHalfEven(double(ratio * float(ABox.height()))));
    else
        height = int(qor::RoundHalfEven(double(float(ABox.width()) / ratio)));
    return {(ABox.width() - width) / 2, (ABox.height() - height) / 2, width, height};
}

bool TImageDownload::MakeThumbnail(const QByteArray& AData, double AScale, bool AIsDark, QByteArray& AJPEG)
{
    AJPEG.clear();
    const QSize box = ThumbnailSize(AScale);
    QRect drawn;
    // The lambda receives the full picture size, notes the target rectangle in drawn and returns
    // the size needed for drawing.
    const QImage picture = qor::DecodeForDrawing(AData, [&](QSize AFull) {
        drawn = FitRect(AFull, box);
        return drawn.size();
    });
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return false;
    // A default QRect is invalid, so a decode that did not ask for a size gets its rectangle here,
    // from the decoded picture.
    if (!drawn.isValid())
        drawn = FitRect(picture.size(), box);
    // Opaque, as the JPEG it becomes.
    QImage canvas(box, QImage::Format_RGB32);
    canvas.fill(AIsDark ? QColor(0xA9, 0xA9, 0xA9) : QColor(0xFF, 0xFF, 0xFF));
    {
        // The inner block ends the painter before the canvas is encoded.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(drawn, picture);
    }
    // The bytes come in one piece of their own size: the offer keeps them as long as its row.
    if (!qor::EncodeJPEG(canvas, JPEGQuality, AJPEG))
        return false;
    qor::TFreshThumbnails::Keep(AJPEG, canvas);
    return true;
}

bool TImageDownload::Download(QByteArray& AData) const
{
    std::optional<TQORHTTPPool::TLease> lease;
    std::unique_ptr<TQORHTTP> own;
    if (Connections)
        lease.emplace(Connections->Borrow(fURL));
    else
        own = std::make_unique<TQORHTTP>();
    // Exactly one of lease and own is set, and both outlive this reference; the first star opens
    // the optional, the second the lease.
    TQORHTTP& http = lease ? **lease : *own;
    http.SetTimeout(TimeoutSeconds);
    http.SetKeepAlive(true);
    // A kept client starts without the cookies of the picture before.
    http.SetAllowCookies(false);
    http.SetAllowCookies(true);
    // Without an answer the connection is in doubt: the client is not kept.
    if (!http.HTTPMethod(QStringLiteral("GET"), fURL, true) || http.ResultCode() <= 0) {
        if (lease)
            lease->Discard();
        return false;
    }
    // Here the server did answer, so the lease ends without Discard.
    if (http.ResultCode() != 200)
        return false;
    AData = http.Document().data();
    // AData is already filled when a body of 9 bytes or fewer returns false, so callers must go by
    // the result.
    return AData.size() >= MinPictureBytes;
}

// OnReady runs inside the try block, so a std::exception it throws also ends here and clears the
// thumbnail.
void TImageDownload::Start()
{
    try {
        QByteArray data;
        if (!Download(data) || !MakeThumbnail(data, fScale, fIsDark, FTmpBmp))
            return;
        if (OnReady)
            OnReady(fDataType, fListType, FTmpBmp, fIntID, fAddToCache);
    } catch (const std::exception&) {
        // A picture that cannot be made leaves the row as it is.
        FTmpBmp.clear();
    }
}
