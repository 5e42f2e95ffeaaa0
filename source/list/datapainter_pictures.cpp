/*
 * Keeps scaled vehicle pictures ready for drawing and decodes new ones off the main thread. A
 * caller builds a key from id, revision and scale, looks it up, and on a miss requests a decode;
 * the worker's result comes back through the main thread, joins the cache and is announced by the
 * callback. The cache and its order list hold the same keys, so they have to change together.
 * Raising an id's revision makes its older keys, and decodes still running for them, worthless.
 */
#include "datapainter_pictures.h"

#include "QOR.Platform.Format.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Utils.Pictures.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

TVehiclePictures::TVehiclePictures() : FContext(std::make_unique<QObject>()) {}
TVehiclePictures::~TVehiclePictures() = default;

QString TVehiclePictures::Key(const QString& AID, double AScale) const
{
    const qint64 scale = std::max<qint64>(1, qor::RoundHalfEven(std::max(1.0, AScale)));
    return AID + QLatin1Char(':') + QString::number(FRevisions.value(AID)) + QLatin1Char(':')
           + QString::number(scale);
}

QSize TVehiclePictures::PixelSize(double AScale)
{
    const double scale = std::max(1.0, AScale);
    // Rounds up so the picture never falls short of the box: a scale of 1.1 gives 114.4 × 74.8,
    // hence 115 × 75 pixels.
    return {std::max(1, int(std::ceil(BoxWidth * scale))), std::max(1, int(std::ceil(BoxHeight * scale)))};
}

bool TVehiclePictures::TryGet(const QString& AKey, QPixmap& APicture)
{
    auto it = FCache.constFind(AKey);
    if (it == FCache.constEnd())
        return false;
    APicture = it.value();
    FOrder.removeOne(AKey);
    FOrder.append(AKey);
    return true;
}

void TVehiclePictures::Put(const QString& AKey, const QPixmap& APicture)
{
    if (AKey.isEmpty() || APicture.isNull())
        return;
    // Taking the key out first keeps it in the order list once; a second entry would inflate the
    // count and let Trim drop a picture just renewed.
    FOrder.removeOne(AKey);
    FCache.insert(AKey, APicture);
    FOrder.append(AKey);
    Trim();
}

void TVehiclePictures::Trim()
{
    while (FOrder.size() > FLimit)
        FCache.remove(FOrder.takeFirst());
}

void TVehiclePictures::Invalidate(const QString& AID)
{
    if (AID.isEmpty())
        return;
    // A decode still running carries the old number in its key, so Arrived discards its result.
    FRevisions[AID] = FRevisions.value(AID) + 1;
    // The colon ends the id: "47" never takes the pictures of "4711".
    const QString prefix = AID + QLatin1Char(':');
    for (auto it = FOrder.begin(); it != FOrder.end();) {
        if (it->startsWith(prefix, Qt::CaseInsensitive)) {
            FCache.remove(*it);
            it = FOrder.erase(it);
        } else {
            ++it;
        }
    }
}

void TVehiclePictures::Clear()
{
    FCache.clear();
    FOrder.clear();
    FRevisions.clear();
    FFailed.clear();
}

void TVehiclePictures::SetLimit(int AValue)
{
    // A limit of 10 becomes 40; lowering the limit drops the oldest pictures at once.
    FLimit = std::max(AValue, MinimumLimit);
    Trim();
}

QImage TVehiclePictures::Decode(const QByteArray& ABytes, const QSize& ASize)
{
    // A thumbnail made a moment ago is at hand already.
    QImage image = qor::TFreshThumbnails::Take(ABytes);
    if (image.isNull())
        image = qor::DecodeForDrawing(ABytes, [&](QSize) { return ASize; });
    // The box is filled whatever the picture's own proportions.
    if (!image.isNull() && image.size() != ASize)
        image = image.scaled(ASize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

TVehiclePictures::TRequest TVehiclePictures::Request(const QString& AID, const QString& AKey,
                                                     const QByteArray& ABytes, double AScale)
{
    // A failed key is not tried again until Clear, or until Invalidate gives the id a new revision
    // and thus a new key.
    if (FFailed.contains(AKey))
        return TRequest::Failed;
    if (FPending.contains(AKey))
        return TRequest::Pending;
    FPending.insert(AKey);
    const QSize size = PixelSize(AScale);
    const QPointer<QObject> context(FContext.get());
    // The worker changes no member: Decode is static and works on captured copies, and only the
    // queued call uses this object. It hands over a QImage because a QPixmap belongs on the main
    // thread.
    qor::StartInPool(*QThreadPool::globalInstance(), [this, context, AID, AKey, ABytes, size] {
        const QImage image = Decode(ABytes, size);
        qor::QueueMainThread(context, [this, AID, AKey, image] { Arrived(AID, AKey, image); });
    });
    return TRequest::Pending;
}

void TVehiclePictures::Arrived(const QString& AID, const QString& AKey, const QImage& AImage)
{
    // Comes before the revision check, or an outdated decode would leave IsDecoding true.
    FPending.remove(AKey);
    // A picture of an earlier revision is not wanted any more.
    if (!AKey.startsWith(AID + QLatin1Char(':') + QString::number(FRevisions.value(AID)) + QLatin1Char(':')))
        return;
    if (AImage.isNull())
        FFailed.insert(AKey);
    else
        Put(AKey, QPixmap::fromImage(AImage));
    if (FOnReady)
        FOnReady(AID);
}

QPixmap TVehiclePictures::LoadingPlaceholder(bool ADark)
{
    QPixmap& spinner = ADark ? FSpinnerDark : FSpinnerLight;
    if (!spinner.isNull())
        return spinner;
    QImage image(208, 136, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(ADark ? 0xFFFFFFFF : 0xFF696969), 6));
    painter.setOpacity(0.8);
    for (int i = 0; i < 12; ++i) {
        // Twelve strokes 30 degrees apart around the centre (104, 68), starting at the top: stroke
        // 0 runs from (104, 44) to (104, 32).
        const double a = -M_PI / 2 + i * M_PI / 6;
        painter.drawLine(QPointF(104 + 24 * std::cos(a), 68 + 24 * std::sin(a)),
                         QPointF(104 + 36 * std::cos(a), 68 + 36 * std::sin(a)));
    }
    painter.end();
    spinner = QPixmap::fromImage(image);
    return spinner;
}
