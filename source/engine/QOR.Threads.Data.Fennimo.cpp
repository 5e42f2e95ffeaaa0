/*
 * Fetches the partner vehicle list with a single blocking GET and hands the answer text to the
 * parser.
 */
#include "QOR.Threads.Data.Fennimo.h"

#include "QOR.Net.HTTP.h"
#include "QOR.Net.JSON.h"
#include "QOR.Services.Config.h"
#include "QOR.Threads.Data.h"
#include "QOR.Utils.Misc.h"

TFennimoThread::TFennimoThread(const TProperties& AProperties, const QString& ABaseURL)
    : FBaseURL(ABaseURL.isEmpty() ? TQORServiceConfig::Current()->BaseURL(QStringLiteral("dataservice")) : ABaseURL),
      fHTTP(std::make_unique<TQORHTTP>()),
      fParser(std::make_unique<TFennimoDataParser>())
{
    // The provider may be missing; the user agent then ends without a key.
    TRequestKeyProvider* keys = RequestKeyProvider();
    fHTTP->SetKeepAlive(false);
    LimitServiceAnswer(*fHTTP);
    fHTTP->SetUserAgent(QStringLiteral("QOR Plus ") + TMiscUtils::GetVersion() + QStringLiteral(" - ")
                        + (keys ? keys->GetCurHash() : QString()));
    ApplyProxySettings(*fHTTP, AProperties);
}

TFennimoThread::~TFennimoThread() = default;

QString TFennimoThread::RequestURL() const
{
    return FBaseURL + QStringLiteral("/?cmd=GETFENNIMODATA");
}

void TFennimoThread::Start()
{
    // A failed request or a status other than 200 ends quietly, with the parser untouched.
    if (!fHTTP->HTTPMethod(QStringLiteral("GET"), RequestURL(), true) || fHTTP->ResultCode() != 200)
        return;
    const QString answer = fHTTP->GetText(QStringConverter::Utf8, false);
    if (!answer.isEmpty())
        fParser->ParseData(answer);
}
