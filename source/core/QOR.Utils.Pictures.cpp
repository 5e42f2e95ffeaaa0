#include "QOR.Utils.Pictures.h"

#include <QBuffer>
#include <QImageReader>

namespace qor {

QImage DecodeForDrawing(const QByteArray& ABytes, const std::function<QSize(QSize)>& ADrawn)
{
    QBuffer source;
    source.setData(ABytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    const QSize full = reader.size();
    if (full.width() > 0 && full.height() > 0) {
        const QSize drawn = ADrawn(full);
        if (reader.format() == "jpeg" && drawn.width() > 0 && drawn.height() > 0 && drawn.width() * 2 <= full.width())
            reader.setScaledSize(drawn);
    }
    return reader.read();
}

}  // namespace qor
