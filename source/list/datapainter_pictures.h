#pragma once
// Vehicle pictures of the offer rows: a bounded cache of pictures already
// scaled to the picture box, least recently used out first; decoding runs
// on a worker thread and the scaled picture joins the cache on the main
// thread.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TVehiclePictures {
public:
    static constexpr int DefaultLimit = 160;
    static constexpr int MinimumLimit = 40;
    static constexpr double BoxWidth = 104, BoxHeight = 68;

    TVehiclePictures();
    ~TVehiclePictures();

    // "<id>:<revision>:<scale>", the scale a whole number of at least 1.
    QString Key(const QString& AID, double AScale) const;
    static QSize PixelSize(double AScale);
    // A hit moves the key to the most recently used end.
    bool TryGet(const QString& AKey, QPixmap& APicture);
    void Put(const QString& AKey, const QPixmap& APicture);
    void Invalidate(const QString& AID);
    void Clear();
    void SetLimit(int AValue);
    int Limit() const { return FLimit; }
    int Count() const { return int(FOrder.size()); }
    bool Contains(const QString& AKey) const { return FCache.contains(AKey); }

    enum class TRequest { Pending, Failed };
    // Starts decoding the picture bytes of AID for AKey unless that runs
    // already; Failed when these bytes did not decode before.
    TRequest Request(const QString& AID, const QString& AKey, const QByteArray& ABytes, double AScale);
    // Called on the main thread when a picture joined the cache (or failed).
    void SetOnReady(std::function<void(const QString& AID)> AOnReady) { FOnReady = std::move(AOnReady); }
    bool IsDecoding() const { return !FPending.isEmpty(); }

    // The loading spinner, made on first use (208 × 136 pixels).
    QPixmap LoadingPlaceholder(bool ADark);

    // Decodes picture bytes (or takes the thumbnail just made of them) and
    // stretches the picture to ASize; null when they do not decode.
    static QImage Decode(const QByteArray& ABytes, const QSize& ASize);

private:
    void Trim();
    void Arrived(const QString& AID, const QString& AKey, const QImage& AImage);

    QHash<QString, QPixmap> FCache;
    QStringList FOrder;  // least recently used first
    QHash<QString, quint32> FRevisions;
    int FLimit = DefaultLimit;
    QSet<QString> FPending, FFailed;
    QPixmap FSpinnerLight, FSpinnerDark;
    std::function<void(const QString&)> FOnReady;
    // Answers of the workers are dropped once the pictures are gone.
    std::unique_ptr<QObject> FContext;
};
