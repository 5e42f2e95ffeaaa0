#include "QOR.Platform.Sound.h"

#include "QOR.Platform.MainThread.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace qor {

bool PlaySoundFile(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return false;
    // The player lives on the main thread until its sound has ended.
    QueueMainThread([AFileName] {
        auto* player = new QMediaPlayer();
        auto* output = new QAudioOutput(player);
        player->setAudioOutput(output);
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus AStatus) {
            if (AStatus == QMediaPlayer::EndOfMedia || AStatus == QMediaPlayer::InvalidMedia)
                player->deleteLater();
        });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
        player->setSource(QUrl::fromLocalFile(AFileName));
        player->play();
    });
    return true;
}

}  // namespace qor
