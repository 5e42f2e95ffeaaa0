#pragma once
// Decoding a picture that is drawn smaller than it is (list thumbnails).

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace qor {

// The picture of ABytes for drawing at the size ADrawn gives for its own
// size (called when the picture's header tells it); null when the bytes are
// no picture. A JPEG at least twice as wide as
// it is drawn comes decoded at about that size: its decoder leaves out most
// of the pixels. Any other picture comes at its own size, for the caller to
// scale as it draws: the other decoders scale only after decoding, and at
// several times the cost of that.
QImage DecodeForDrawing(const QByteArray& ABytes, const std::function<QSize(QSize)>& ADrawn);

// An opaque 32-bit image (Format_RGB32) as a baseline JPEG of AQuality,
// byte for byte as Qt's JPEG writer makes it (the density in the JFIF
// header included), but read by the encoder straight from the image's rows
// instead of through the writer's plugin and its conversion of every row;
// false for an image of another format or when encoding fails.
bool EncodeJPEG(const QImage& AImage, int AQuality, QByteArray& AJPEG);

// Thumbnails just made, kept beside their encoded bytes for a short while:
// the list that draws one next takes the picture instead of decoding the
// bytes again. Only the last few are kept; any thread.
class TFreshThumbnails {
public:
    static constexpr int Capacity = 16;
    static void Keep(const QByteArray& AEncoded, const QImage& ADecoded);
    // The picture kept for these bytes, taken out; null when none is.
    static QImage Take(const QByteArray& AEncoded);
};

}  // namespace qor
