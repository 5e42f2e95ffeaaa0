#include "QOR.Platform.Sound.h"

#include "QOR.Platform.Log.h"
#include "QOR.Platform.MainThread.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMutex>
#include <QSet>
#include <QUrl>

namespace qor {

namespace {

// A dealer's day of hits would otherwise repeat the same line thousands
// of times.
void WarnOnce(const QString& AKey, const QString& AText)
{
    static QMutex lock;
    static QSet<QString> told;
    {
        QMutexLocker guard(&lock);
        if (told.contains(AKey))
            return;
        told.insert(AKey);
    }
    qCWarning(lcSound).noquote() << AText;
}

}  // namespace

bool PlaySoundFile(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile()) {
        WarnOnce(QStringLiteral("missing:") + AFileName, QStringLiteral("sound file missing: ") + AFileName);
        return false;
    }
    // The player lives on the main thread until its sound has ended.
    QueueMainThread([AFileName] {
        // Without the media back end's decoders the player itself fails
        // badly; ask before it is made.
        const bool mp3 = QFileInfo(AFileName).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
        const QList<QMediaFormat::AudioCodec> codecs = QMediaFormat().supportedAudioCodecs(QMediaFormat::Decode);
        if (codecs.isEmpty() || (mp3 && !codecs.contains(QMediaFormat::AudioCodec::MP3))) {
            WarnOnce(QStringLiteral("no-decoder:%1").arg(mp3),
                     QStringLiteral("the media back end cannot decode %1: sounds stay silent").arg(AFileName));
            return;
        }
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            WarnOnce(QStringLiteral("no-output"), QStringLiteral("no audio output: sounds stay silent"));
            return;
        }
        auto* player = new QMediaPlayer();
        auto* output = new QAudioOutput(player);
        player->setAudioOutput(output);
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus AStatus) {
            if (AStatus == QMediaPlayer::EndOfMedia || AStatus == QMediaPlayer::InvalidMedia)
                player->deleteLater();
        });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                         [player, AFileName](QMediaPlayer::Error, const QString& AText) {
                             WarnOnce(QStringLiteral("error:") + AFileName,
                                      QStringLiteral("sound %1 cannot be played: %2").arg(AFileName, AText));
                             player->deleteLater();
                         });
        // Handed over as an open file, not as an address: the back end
        // then reads it only once this thread is back in its loop. Given
        // the address, the back end's own threads may have opened the
        // sound by the time the player makes its first seek, which, made
        // while the length is still unknown, ends the sound at its start:
        // unheard, without an error (seen on busy machines).
        auto* file = new QFile(AFileName, player);
        if (!file->open(QIODevice::ReadOnly)) {
            WarnOnce(QStringLiteral("error:") + AFileName,
                     QStringLiteral("sound %1 cannot be played: %2").arg(AFileName, file->errorString()));
            player->deleteLater();
            return;
        }
        player->setSourceDevice(file, QUrl::fromLocalFile(AFileName));
        player->play();
    });
    return true;
}

}  // namespace qor
