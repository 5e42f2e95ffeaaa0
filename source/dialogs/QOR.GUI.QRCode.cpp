/*
 * Builds the JSON text for linking the phone app and draws a text as a QR code, using libqrencode
 * for the encoding and QPainter for the modules.
 */
#include "QOR.GUI.QRCode.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

constexpr int QuietZone = 2;

}  // namespace

QString NotifyQRText(const QString& AUserName, const QString& ACode)
{
    // QJsonObject sorts its keys; the three members go in this order by hand.
    const auto member = [](const char* AKey, const QString& AValue) {
        // Qt does the escaping, then the wrapper is cut off: {"v":"Ann"} has 11 bytes, and 5 bytes
        // from offset 5 leave "Ann" with its quotes.
        const QByteArray value = QJsonDocument(QJsonObject{{QStringLiteral("v"), AValue}}).toJson(QJsonDocument::Compact);
        return '"' + QByteArray(AKey) + "\":" + value.mid(5, value.size() - 6);
    };
    return QString::fromUtf8('{' + member("app", QStringLiteral("QOR Plus")) + ',' + member("user", AUserName) + ','
                             + member("code", ACode) + '}');
}

QImage NotifyQRImage(const QString& AText, int AImageSize)
{
    const QByteArray data = AText.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return QImage();
    const int modules = code->width + 2 * QuietZone;
    // A code 25 wide has 29 modules with its margins; for 200 pixels s is 2 * 6 = 12 and the image
    // 348 wide. Below 29 pixels s is 0 and a single white pixel comes back.
    const int s = 2 * (AImageSize / modules);
    QImage image(std::max(modules * s, 1), std::max(modules * s, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (s == 0)
        return image;
    QPainter painter(&image);
    for (int r = 0; r < code->width; ++r)
        for (int c = 0; c < code->width; ++c)
            if (code->data[r * code->width + c] & 1)
                painter.fillRect((c + QuietZone) * s, (r + QuietZone) * s, s, s, Qt::black);
    return image;
}
