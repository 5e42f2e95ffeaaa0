#include "QOR.Utils.Pictures.h"

#include <QBuffer>
#include <QImageReader>

#include <deque>
#include <mutex>
#include <utility>

namespace qor {

namespace {

// The format of the pictures' two usual kinds, told by their first bytes;
// empty for any other. A reader told the format does not ask every image
// plugin whether it can read the bytes.
QByteArray KnownFormat(const QByteArray& ABytes)
{
    if (ABytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (ABytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    return {};
}

}  // namespace

QImage DecodeForDrawing(const QByteArray& ABytes, const std::function<QSize(QSize)>& ADrawn)
{
    QBuffer source;
    source.setData(ABytes);
    source.open(QIODevice::ReadOnly);
    const QByteArray format = KnownFormat(ABytes);
    QImageReader reader(&source, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    const QSize full = reader.size();
    if (full.width() > 0 && full.height() > 0) {
        const QSize drawn = ADrawn(full);
        if (reader.format() == "jpeg" && drawn.width() > 0 && drawn.height() > 0 && drawn.width() * 2 <= full.width())
            reader.setScaledSize(drawn);
    }
    return reader.read();
}

namespace {

std::mutex GFreshLock;
// Oldest first. The bytes are held, so a buffer met again is the same one.
std::deque<std::pair<QByteArray, QImage>> GFresh;

}  // namespace

void TFreshThumbnails::Keep(const QByteArray& AEncoded, const QImage& ADecoded)
{
    if (AEncoded.isEmpty() || ADecoded.isNull())
        return;
    std::lock_guard lock(GFreshLock);
    GFresh.emplace_back(AEncoded, ADecoded);
    while (GFresh.size() > size_t(Capacity))
        GFresh.pop_front();
}

QImage TFreshThumbnails::Take(const QByteArray& AEncoded)
{
    std::lock_guard lock(GFreshLock);
    for (auto it = GFresh.begin(); it != GFresh.end(); ++it) {
        const QByteArray& kept = it->first;
        if ((kept.constData() == AEncoded.constData() && kept.size() == AEncoded.size()) || kept == AEncoded) {
            QImage image = std::move(it->second);
            GFresh.erase(it);
            return image;
        }
    }
    return {};
}

}  // namespace qor
