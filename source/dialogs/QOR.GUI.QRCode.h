#pragma once
// The QR code that the phone app scans to link itself to the account.

#include <QImage>
#include <QString>

// The code's text: {"app":"QOR Plus","user":...,"code":...}, compact and
// JSON-encoded, so any user name stays readable.
QString NotifyQRText(const QString& AUserName, const QString& ACode);

// AText as a QR code with a quiet zone of 2 modules, drawn for an image of
// AImageSize pixels: s = AImageSize / modules, doubled for a sharp picture
// when fitted, s x s pixels per module, black on white. Null when the text
// cannot be encoded.
QImage NotifyQRImage(const QString& AText, int AImageSize);
