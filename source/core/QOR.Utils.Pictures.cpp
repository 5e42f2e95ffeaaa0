#include "QOR.Utils.Pictures.h"

#include <QBuffer>
#include <QImageReader>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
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

static_assert(JCS_EXTENSIONS, "the encoder reads 32-bit rows (libjpeg-turbo)");

struct TJPEGError {
    jpeg_error_mgr Manager;
    std::jmp_buf Back;
};

[[noreturn]] void LeaveJPEG(j_common_ptr AInfo)
{
    std::longjmp(reinterpret_cast<TJPEGError*>(AInfo->err)->Back, 1);
}

// The JFIF density Qt's writer takes: dots per inch or per cm, whichever
// the image's dots per metre round to more closely.
void SetDensity(jpeg_compress_struct& AInfo, const QImage& AImage)
{
    const int x = AImage.dotsPerMeterX(), y = AImage.dotsPerMeterY();
    const double diffInch = qAbs(x * 2.54 / 100. - qRound(x * 2.54 / 100.)) + qAbs(y * 2.54 / 100. - qRound(y * 2.54 / 100.));
    const double diffCm = (qAbs(x / 100. - qRound(x / 100.)) + qAbs(y / 100. - qRound(y / 100.))) * 2.54;
    if (diffInch < diffCm) {
        AInfo.density_unit = 1;
        AInfo.X_density = UINT16(qRound(x * 2.54 / 100.));
        AInfo.Y_density = UINT16(qRound(y * 2.54 / 100.));
    } else {
        AInfo.density_unit = 2;
        AInfo.X_density = UINT16((x + 50) / 100);
        AInfo.Y_density = UINT16((y + 50) / 100);
    }
}

// No C++ object lives between the jump's mark and the jump.
bool Compress(const QImage& AImage, int AQuality, unsigned char*& AOut, unsigned long& ASize)
{
    jpeg_compress_struct info{};
    TJPEGError error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = LeaveJPEG;
    if (setjmp(error.Back)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &AOut, &ASize);
    info.image_width = JDIMENSION(AImage.width());
    info.image_height = JDIMENSION(AImage.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    SetDensity(info, AImage);
    jpeg_set_quality(&info, AQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(AImage.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool EncodeJPEG(const QImage& AImage, int AQuality, QByteArray& AJPEG)
{
    AJPEG.clear();
    // Its rows are BGRX in memory on a little-endian machine.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    if (AImage.isNull() || AImage.format() != QImage::Format_RGB32)
        return false;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool done = Compress(AImage, AQuality, out, size);
    if (done)
        AJPEG = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return done && !AJPEG.isEmpty();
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
