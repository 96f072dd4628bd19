#include "model/VTAreaResize.h"

#include "model/VTPixelMemory.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VTAreaResize {
namespace {

// Weights are fixed point, 14 fractional bits. Blended rows keep 7 fractional bits: 255 << 7 fits
// a signed 16-bit number, as the vector multiply-add takes it, and a row's weighted sum of those
// fits 31 bits.
constexpr int WeightBits = 14;
constexpr int WeightOne = 1 << WeightBits;
constexpr int BlendedBits = 7;
constexpr int RowShift = WeightBits - BlendedBits;
constexpr int PixelShift = WeightBits + BlendedBits;

// Along one axis: for each output position, the first source position its area covers and the
// weights of the `span` positions from there on, summing to WeightOne. Every position has the
// same span, even, the positions past its area weighing nothing: the loops then run the same
// number of steps everywhere and take the weights two at a time, as `pairs` holds them (the first
// in the low 16 bits). A window may reach past the source's end, with no weight there.
struct Taps {
    std::vector<int> first;
    std::vector<uint32_t> pairs; // span / 2 for each position
    int span = 0;

    const uint32_t *pairsAt(int position) const { return pairs.data() + size_t(position) * size_t(span / 2); }
};

Taps tapsFor(int sourceLength, int outputLength)
{
    const double scale = double(sourceLength) / outputLength;
    struct Area {
        double begin, end;
        int first, last;
    };
    std::vector<Area> areas(static_cast<size_t>(outputLength));
    int widest = 1;
    for (int o = 0; o < outputLength; ++o) {
        Area &area = areas[size_t(o)];
        area.begin = o * scale;
        area.end = std::min(double(sourceLength), (o + 1) * scale);
        area.first = std::min(sourceLength - 1, int(std::floor(area.begin)));
        area.last = std::clamp(int(std::ceil(area.end)) - 1, area.first, sourceLength - 1);
        widest = std::max(widest, area.last - area.first + 1);
    }

    Taps taps;
    taps.span = (widest + 1) / 2 * 2;
    taps.first.resize(size_t(outputLength));
    taps.pairs.assign(size_t(outputLength) * size_t(taps.span / 2), 0);
    std::vector<uint16_t> weights(static_cast<size_t>(taps.span));
    for (int o = 0; o < outputLength; ++o) {
        const Area &area = areas[size_t(o)];
        taps.first[size_t(o)] = area.first;
        std::fill(weights.begin(), weights.end(), 0);
        // Rounding the running total rather than each weight keeps the sum exact.
        double covered = 0;
        int given = 0;
        for (int i = area.first; i <= area.last; ++i) {
            covered += std::min(area.end, i + 1.0) - std::max(area.begin, double(i));
            const int total =
                i == area.last ? WeightOne : int(std::lround(covered / (area.end - area.begin) * WeightOne));
            weights[size_t(i - area.first)] = uint16_t(total - given);
            given = total;
        }
        uint32_t *pairs = taps.pairs.data() + size_t(o) * size_t(taps.span / 2);
        for (int j = 0; j < taps.span / 2; ++j)
            pairs[j] = uint32_t(weights[size_t(2 * j)]) | uint32_t(weights[size_t(2 * j + 1)]) << 16;
    }
    return taps;
}

uint32_t lowWeight(uint32_t pair)
{
    return pair & 0xffff;
}

uint32_t highWeight(uint32_t pair)
{
    return pair >> 16;
}

// The weighted sum of `span` source rows, each `length` bytes, with BlendedBits fractional bits.
void blendRows(const uint8_t *const *rows, const uint32_t *pairs, int span, int length, int16_t *blended)
{
    int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, two rows at a time: the rows' bytes interleaved and widened, each
    // pair multiplied by the two weights and added in one instruction.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (RowShift - 1));
    for (; i + 16 <= length; i += 16) {
        __m128i sums[4] = {zero, zero, zero, zero};
        for (int k = 0; k < span; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + i));
            const __m128i weights = _mm_set1_epi32(int(pairs[k / 2]));
            const __m128i low = _mm_unpacklo_epi8(a, b), high = _mm_unpackhi_epi8(a, b);
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights));
        }
        for (__m128i &sum : sums)
            sum = _mm_srai_epi32(_mm_add_epi32(sum, half), RowShift);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(blended + i), _mm_packs_epi32(sums[0], sums[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(blended + i + 8), _mm_packs_epi32(sums[2], sums[3]));
    }
#endif
    for (; i < length; ++i) {
        uint32_t sum = 0;
        for (int k = 0; k < span; k += 2)
            sum += lowWeight(pairs[k / 2]) * rows[k][i] + highWeight(pairs[k / 2]) * rows[k + 1][i];
        blended[i] = int16_t((sum + (1u << (RowShift - 1))) >> RowShift);
    }
}

// One output row from a blended row (padded past its end by a span of pixels): pixel x of it goes
// to out[x * step]. `Span` is the columns' span when it is known as the code is built (the common
// small ones, which the compiler then unrolls), 0 for any other.
template<int Span>
void blendAlongRow(const int16_t *blended, const Taps &columns, uint32_t *out, ptrdiff_t step)
{
    const int span = Span ? Span : columns.span;
    const int width = int(columns.first.size());
    for (int x = 0; x < width; ++x) {
        const int16_t *pixel = blended + 4 * ptrdiff_t(columns.first[size_t(x)]);
        const uint32_t *pairs = columns.pairsAt(x);
#if defined(__SSE2__)
        // Two source pixels at a time: their channels interleaved, each pair multiplied by the
        // two weights and added in one instruction.
        __m128i sum = _mm_setzero_si128();
        for (int k = 0; k < span; k += 2) {
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel + 4 * k));
            const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(int(pairs[k / 2]))));
        }
        sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << (PixelShift - 1))), PixelShift);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
        out[ptrdiff_t(x) * step] = uint32_t(_mm_cvtsi128_si32(bytes));
#else
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < span; k += 2)
            for (int c = 0; c < 4; ++c)
                sum[c] += lowWeight(pairs[k / 2]) * uint32_t(pixel[4 * k + c])
                          + highWeight(pairs[k / 2]) * uint32_t(pixel[4 * k + 4 + c]);
        uint8_t bytes[4];
        for (int c = 0; c < 4; ++c)
            bytes[c] = uint8_t((sum[c] + (1u << (PixelShift - 1))) >> PixelShift);
        std::memcpy(&out[ptrdiff_t(x) * step], bytes, 4);
#endif
    }
}

using RowBlender = void (*)(const int16_t *, const Taps &, uint32_t *, ptrdiff_t);

RowBlender rowBlenderFor(int span)
{
    switch (span) {
    case 2: return blendAlongRow<2>;
    case 4: return blendAlongRow<4>;
    case 6: return blendAlongRow<6>;
    case 8: return blendAlongRow<8>;
    default: return blendAlongRow<0>;
    }
}

// Where row y of the picture in its stored axes (`stored` pixels) lands in the turned result,
// whose rows are `stride` pixels apart: the offset of its first pixel and the step to the next.
struct RowPlacement {
    ptrdiff_t origin;
    ptrdiff_t step;
};

RowPlacement placement(int y, QSize stored, ptrdiff_t stride, QImageIOHandler::Transformations orientation)
{
    // As VTImageDecoder::oriented: mirror and flip first, then the quarter turn clockwise.
    const bool mirror = orientation & QImageIOHandler::TransformationMirror;
    const bool flip = orientation & QImageIOHandler::TransformationFlip;
    const ptrdiff_t flippedY = flip ? stored.height() - 1 - y : y;
    const ptrdiff_t firstX = mirror ? stored.width() - 1 : 0;
    if (orientation & QImageIOHandler::TransformationRotate90)
        return {firstX * stride + (stored.height() - 1 - flippedY), mirror ? -stride : stride};
    return {flippedY * stride + firstX, mirror ? -1 : 1};
}

bool takes(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QImage shrunk(const QImage &source, QSize size, QImageIOHandler::Transformations orientation)
{
    if (!takes(source.format()) || size.width() < 1 || size.height() < 1 || size.width() > source.width()
        || size.height() > source.height())
        return {};
    QImage result = VTPixelMemory::madeBy(
        VTPixelMemory::Step::Resize,
        QImage(orientation & QImageIOHandler::TransformationRotate90 ? size.transposed() : size, source.format()));
    if (result.isNull())
        return {};
    result.setDotsPerMeterX(source.dotsPerMeterX());
    result.setDotsPerMeterY(source.dotsPerMeterY());
    result.setColorSpace(source.colorSpace());

    const Taps rows = tapsFor(source.height(), size.height());
    const Taps columns = tapsFor(source.width(), size.width());
    const int length = 4 * source.width();
    // Zeros past the row's end, where the last windows reach with no weight.
    std::vector<int16_t> blended(size_t(length) + 4 * size_t(columns.span), 0);
    std::vector<const uint8_t *> rowPointers(size_t(rows.span));
    auto *bits = reinterpret_cast<uint32_t *>(result.bits());
    const ptrdiff_t stride = result.bytesPerLine() / 4;
    const RowBlender blendAlongRow = rowBlenderFor(columns.span);
    for (int y = 0; y < size.height(); ++y) {
        for (int k = 0; k < rows.span; ++k)
            rowPointers[size_t(k)] = source.constScanLine(std::min(rows.first[size_t(y)] + k, source.height() - 1));
        blendRows(rowPointers.data(), rows.pairsAt(y), rows.span, length, blended.data());
        const RowPlacement row = placement(y, size, stride, orientation);
        blendAlongRow(blended.data(), columns, bits + row.origin, row.step);
    }
    return result;
}

} // namespace VTAreaResize
