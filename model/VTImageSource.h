#pragma once

// What a source image file's header says, read without decoding its pixels, and the reasons a
// file cannot be made into an image, as the user is told them ("photo.jpg: damaged").
//
// Reading the header is cheap (the format's header, and for a JPEG or PNG the last bytes of the
// file), so the export checks every image with it before any theme hears of the image (what
// fails here is left out up front), and the thumbnail cache before it decodes. It catches files
// that are no image, cannot be opened, state no sane header, are cut short (a JPEG or PNG
// without its end marker), or are larger than the decoding budget even at the smallest decode
// their format allows. Damage inside the compressed data can still only show when the pixels
// are decoded; the decoder then reports it with the same reasons.

#include "platform/VTError.h"

#include <QByteArray>
#include <QImageIOHandler>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class QIODevice;
class QImageReader;

class VTImageSource
{
public:
    // Reads the header of the file at `path`; budgetBytes is the decoding budget an image must
    // fit in.
    static VTImageSource read(const QString &path, qint64 budgetBytes);

    const QString &path() const { return m_path; }
    // Null when the header promises an image that can be made.
    const VTError &error() const { return m_error; }
    bool isUsable() const { return m_error.isNull(); }

    // The pixel size as stored, and as shown (EXIF orientation applied). Invalid when the format
    // states no size up front.
    QSize storedSize() const { return m_storedSize; }
    QSize orientedSize() const;
    // What turns the stored pixels into the picture as shown (EXIF orientation).
    QImageIOHandler::Transformations transformation() const { return m_transformation; }
    QByteArray format() const { return m_format; }
    bool isJPEG() const { return m_format == "jpeg"; }
    // The format's reader gives a smaller image when asked (JPEG, PNG). Only some make it while
    // they decode (a JPEG at a DCT scale, a non-interlaced 8-bit RGB or RGBA PNG row by row);
    // the others decode in full and scale down, which holds less afterwards but not less while
    // it decodes.
    bool decodesScaled() const { return m_decodesScaled; }
    bool scalesWhileDecoding() const { return m_scalesWhileDecoding; }
    // The bytes a decode of `decodedSize` pixels takes at its peak while it is rendered: the
    // decoder's own format, the 32-bit image it is converted to, and the resized copy a
    // rendering draws from (never larger than the decode); for a reader that scales a full
    // decode down, also that full decode and the copy its scaling makes.
    qint64 decodeBytes(QSize decodedSize) const;
    // The part of that the format's reader itself takes: the pixels it decodes into, and for a
    // reader that scales a full decode down, that full decode and the copies its scaling makes.
    qint64 readBytes(QSize decodedSize) const;
    // The smallest decode the format allows (1/8 for a JPEG, the full size for a format that
    // cannot decode reduced); for a format whose reader scales to any size, one pixel.
    QSize smallestDecodeSize() const;

    // The errors, each naming the file: LocalizedDescription "name: reason", the reason alone as
    // LocalizedFailureReason, FilePath the path.
    static VTError notAnImage(const QString &path);
    static VTError damaged(const QString &path);
    static VTError tooLarge(const QString &path, QSize size);
    static VTError unreadable(const QString &path);
    // Not a reason of the file's: the gallery's file was not found where it was last seen.
    static VTError missing(const QString &path);
    // Nor this: memory ran out for the pixels of its decode or its rendering.
    static VTError notEnoughMemory(const QString &path);
    // Nor this: the image's framing (from another program, say) moves all of it out of its cell.
    static VTError framedOutOfView(const QString &path);
    // The error a reader that failed stands for.
    static VTError errorOfReader(const QString &path, const QImageReader &reader);
    // The same for a reader that failed to decode this file at `decodedSize`: where the memory
    // the reader takes for it (readBytes) cannot be had, memory ran out, and the file is not
    // called damaged.
    VTError errorOfDecode(const QImageReader &reader, QSize decodedSize) const;
    // Such errors as the user reads them in an alert: "name: reason" for each of the first
    // `listed`, then "and N more" for the rest.
    static QStringList listedReasons(const QList<VTError> &errors, qsizetype listed);

    // A JPEG is complete when its end-of-image marker follows the start of its first scan;
    // a file cut short (an interrupted copy or download) has none, although every decoder reads
    // its header and most fill the missing rows with grey without saying so. Nor is a JPEG whose
    // compressed data is too short for the pixels its header claims (at least one bit per 8 x 8
    // block in Huffman-coded files, nearly all of them) complete.
    static bool isCompleteJPEG(const QString &path);
    static bool isCompleteJPEG(QIODevice &file);
    // The same for a PNG: its closing IEND chunk is there.
    static bool isCompletePNG(const QString &path);
    static bool isCompletePNG(QIODevice &file);

private:
    QString m_path;
    VTError m_error;
    QSize m_storedSize;
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
    QByteArray m_format;
    bool m_decodesScaled = false;
    int m_decodedBytesPerPixel = 4;
    // QImage scales these in premultiplied 64-bit pixels, converting them first.
    bool m_scalesThrough64Bits = false;
    bool m_scalesWhileDecoding = false;
};
