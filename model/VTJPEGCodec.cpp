/*
 * Turns JPEG files into 32-bit pixels and such pixels into JPEG data by driving libjpeg directly.
 * Decoding takes two steps on one Decompressor: the header gives the colour model and scaled size,
 * then the pixels go into an image allocated in between. Encoding is a single pass over the
 * image's rows. Fatal libjpeg errors come back as a long jump, so the functions that call setjmp
 * keep their state in structs owned by their callers, whose destructors release it on failure as
 * on success.
 */
#include "model/VTJPEGCodec.h"

#include "model/VTPixelMemory.h"
#include "platform/VTRegularFile.h"

#include <QColorSpace>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp of the call that started the work. The functions that set the jump hold no C++
// objects, so nothing is skipped over.
void exitWithJump(j_common_ptr info);
void ignoreMessage(j_common_ptr) {}

// `base` must stay the first member: libjpeg holds a pointer to it, which exitWithJump casts back
// to the whole manager to reach `jump`.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;

    // Fatal errors jump, warnings (corrupt data libjpeg decodes past) are not shown.
    jpeg_error_mgr *installed()
    {
        // Fills in all handlers with libjpeg's defaults, so the two replacements must follow. The
        // default error_exit would end the process.
        jpeg_std_error(&base);
        base.error_exit = exitWithJump;
        base.output_message = ignoreMessage;
        return &base;
    }
};

void exitWithJump(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Rows in the order Format_RGB32 keeps them in memory: 0xffRRGGBB as a native 32-bit word.
constexpr J_COLOR_SPACE kRGB32Layout = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Must stay where it is once readHeader has run, since `info` points at `error`. `created` stays
// false if creating the decompressor itself fails, and `info` is then not destroyed.
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    std::FILE *file = nullptr;
    JOCTET *iccProfile = nullptr;
    unsigned int iccProfileLength = 0;
    JDIMENSION rowsRead = 0;
    bool created = false;

    ~Decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&info);
        // jpeg_read_icc_profile hands over memory from malloc; the pointer stays null when there
        // is no profile.
        std::free(iccProfile);
        if (file)
            std::fclose(file);
    }
};

bool readHeader(Decompressor &d, int denominator)
{
    d.info.err = d.error.installed();
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_stdio_src(&d.info, d.file);
    // Asked for before the header is read: libjpeg skips markers it was not told to keep, and the
    // profile would not be found.
    jpeg_save_markers(&d.info, JPEG_APP0 + 2, 0xFFFF); // ICC profile chunks
    jpeg_read_header(&d.info, TRUE);
    d.info.scale_num = 1;
    d.info.scale_denom = unsigned(denominator);
    // Sizes round up: a width of 1001 at denominator 8 becomes 126. The caller allocates the image
    // from this result.
    jpeg_calc_output_dimensions(&d.info);
    jpeg_read_icc_profile(&d.info, &d.iccProfile, &d.iccProfileLength);
    return true;
}

bool readPixels(Decompressor &d, uchar *bits, qsizetype bytesPerLine)
{
    // Set anew, because the jump target from readHeader died when that function returned.
    if (setjmp(d.error.jump))
        return false;
    d.info.out_color_space = kRGB32Layout;
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW rows[8];
        const JDIMENSION count = std::min<JDIMENSION>(8, d.info.output_height - d.info.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + qsizetype(d.info.output_scanline + i) * bytesPerLine;
        // libjpeg may deliver fewer rows than asked for, so the next position is taken from
        // output_scanline, not from `count`.
        const JDIMENSION read = jpeg_read_scanlines(&d.info, rows, count);
        d.rowsRead += read;
        if (read == 0)
            break;
    }
    // Finishing instead of aborting would raise a fatal error if the break above had left rows
    // unread.
    jpeg_abort_decompress(&d.info); // what follows the pixels is of no interest
    return true;
}

struct Compressor {
    jpeg_compress_struct info{};
    ErrorManager error{};
    unsigned char *data = nullptr;
    unsigned long size = 0;
    bool created = false;

    ~Compressor()
    {
        if (created)
            jpeg_destroy_compress(&info);
        std::free(data);
    }
};

// The density is written as the image states it, in whichever unit states it more exactly.
void setDensity(jpeg_compress_struct &info, const QImage &image)
{
    // Both rounding errors are compared per inch, hence the factor 2.54. 11811 dots per metre is
    // 299.9994 per inch but 118.11 per centimetre, so 300 per inch is written; 2000 is 50.8 per
    // inch but exactly 20 per centimetre, so centimetres win. A tie also goes to centimetres.
    const double inchX = image.dotsPerMeterX() * 0.0254, inchY = image.dotsPerMeterY() * 0.0254;
    const double cmX = image.dotsPerMeterX() / 100.0, cmY = image.dotsPerMeterY() / 100.0;
    const double offInch = std::abs(inchX - qRound(inchX)) + std::abs(inchY - qRound(inchY));
    const double offCm = (std::abs(cmX - qRound(cmX)) + std::abs(cmY - qRound(cmY))) * 2.54;
    if (offInch < offCm) {
        info.density_unit = 1;
        info.X_density = UINT16(qRound(inchX));
        info.Y_density = UINT16(qRound(inchY));
    } else {
        info.density_unit = 2;
        info.X_density = UINT16((image.dotsPerMeterX() + 50) / 100);
        info.Y_density = UINT16((image.dotsPerMeterY() + 50) / 100);
    }
}

bool compress(Compressor &c, const QImage &image, int quality)
{
    c.info.err = c.error.installed();
    if (setjmp(c.error.jump))
        return false;
    jpeg_create_compress(&c.info);
    c.created = true;
    // With a null pointer and size zero, libjpeg allocates the buffer itself with malloc, hence
    // the free in the destructor.
    jpeg_mem_dest(&c.info, &c.data, &c.size);
    c.info.image_width = JDIMENSION(image.width());
    c.info.image_height = JDIMENSION(image.height());
    c.info.input_components = 4;
    c.info.in_color_space = kRGB32Layout;
    // Chooses the stored colour space from in_color_space and resets the density, so the input is
    // described before this call and density and quality are set after it.
    jpeg_set_defaults(&c.info);
    setDensity(c.info, image);
    jpeg_set_quality(&c.info, quality, TRUE); // limited to baseline tables
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW rows[8];
        const JDIMENSION count = std::min<JDIMENSION>(8, c.info.image_height - c.info.next_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = const_cast<uchar *>(image.constScanLine(int(c.info.next_scanline + i)));
        jpeg_write_scanlines(&c.info, rows, count);
    }
    // Flushes the last bytes and settles `data` and `size`, which are not to be read before this.
    jpeg_finish_compress(&c.info);
    return true;
}

} // namespace

// `status` is written on each way out, so it must not be null.
QImage VTJPEGCodec::decodeScaled(const QString &path, int denominator, DecodeStatus *status)
{
    Decompressor d;
    d.file = VTRegularFile::openStream(path);
    if (!d.file) {
        *status = DecodeStatus::Unreadable;
        return {};
    }
    // Fewer, larger reads than libjpeg's 4 KB ones.
    std::setvbuf(d.file, nullptr, _IOFBF, 256 * 1024);
    if (!readHeader(d, denominator)) {
        *status = DecodeStatus::Damaged;
        return {};
    }
    // Tested before the pixels are read, since libjpeg has no conversion from CMYK to RGB and
    // would raise a fatal error, reported as Damaged.
    if (d.info.jpeg_color_space != JCS_GRAYSCALE && d.info.jpeg_color_space != JCS_YCbCr
        && d.info.jpeg_color_space != JCS_RGB) {
        *status = DecodeStatus::Unsupported;
        return {};
    }
    QImage image = VTPixelMemory::madeBy(
        VTPixelMemory::Step::Decode,
        QImage(int(d.info.output_width), int(d.info.output_height), QImage::Format_RGB32));
    if (image.isNull()) {
        *status = DecodeStatus::NotEnoughMemory;
        return {};
    }
    if (!readPixels(d, image.bits(), image.bytesPerLine())) {
        *status = DecodeStatus::Damaged;
        return {};
    }
    // A new QImage's pixels are uninitialised. If reading stopped after 700 of 1000 rows, rows 700
    // to 999 are painted mid-grey here.
    for (int y = int(d.rowsRead); y < image.height(); ++y) // rows the data never reached
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)), image.width(), qRgb(128, 128, 128));
    if (d.iccProfile)
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char *>(d.iccProfile), qsizetype(d.iccProfileLength))));
    *status = DecodeStatus::Decoded;
    return image;
}

QByteArray VTJPEGCodec::encode(const QImage &image, int quality)
{
    // The compressor reads the rows as raw 32-bit words, so another pixel format would be misread.
    if (image.format() != QImage::Format_RGB32 || image.isNull())
        return {};
    Compressor c;
    if (!compress(c, image, std::clamp(quality, 0, 100)))
        return {};
    // Copies the data before the Compressor's destructor frees it.
    return QByteArray(reinterpret_cast<const char *>(c.data), qsizetype(c.size));
}
