// What reading a binary property list costs, measured before libplist parses it: the estimate
// against what libplist really allocates, what sharing may add in proportion to the file, and the
// budget every reader stays within.

#include "BinaryPlistFixtures.h"

#include "platform/VTPlist.h"

#include <gtest/gtest.h>

#include <QString>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace VTTest;

namespace {

VTPlistPtr tree(plist_t root)
{
    return VTPlistPtr(root);
}

plist_t numbers(int count)
{
    plist_t list = plist_new_array();
    for (int i = 0; i < count; ++i)
        plist_array_append_item(list, plist_new_uint(uint64_t(i)));
    return list;
}

// `count` dictionaries with the keys a gallery's images have, and values shared between them the
// way a gallery's are (equal numbers and flags), as our writer writes them: keys and equal values
// stored once.
plist_t galleryShaped(int count)
{
    static const char *const keys[] = {"$class", "VTImageBookmark", "VTImageFilePath", "VTImageTitle",
                                       "VTImageDescription", "VTImageThumbZoom", "VTImageThumbOffset",
                                       "VTImageThumbRotation", "VTImageThumbCrop", "VTImageLargeZoom",
                                       "VTImageLargeOffset", "VTImageLargeRotation", "VTImageLargeCrop"};
    plist_t list = plist_new_array();
    for (int i = 0; i < count; ++i) {
        plist_t image = plist_new_dict();
        for (const char *key : keys)
            plist_dict_set_item(image, key, plist_new_uid(uint64_t(i % 7)));
        plist_array_append_item(list, image);
    }
    return list;
}

// Every kind of object the estimate prices: numbers, keys, ASCII and UTF-16 texts of several
// lengths (Latin, CJK, surrogate pairs), data, empty and nested containers.
plist_t everyKind()
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "numbers", numbers(300));
    plist_dict_set_item(root, "gallery", galleryShaped(200));
    plist_t texts = plist_new_array();
    for (int length : {0, 1, 7, 8, 23, 24, 100, 5000}) {
        plist_array_append_item(texts, plist_new_string(QByteArray(length, 'a').constData()));
        plist_array_append_item(texts, plist_new_string(QString(length, QChar(0x6F22)).toUtf8().constData()));
        plist_array_append_item(texts, plist_new_string((QStringLiteral("\u00e9") + QString(length, u'e')).toUtf8().constData()));
        plist_array_append_item(texts, plist_new_string(QStringLiteral("\U0001F600").repeated(length).toUtf8().constData()));
        plist_array_append_item(texts, plist_new_data(QByteArray(length, '\x01').constData(), uint64_t(length)));
    }
    plist_dict_set_item(root, "texts", texts);
    plist_t nested = plist_new_array();
    plist_array_append_item(nested, plist_new_array());
    plist_array_append_item(nested, plist_new_dict());
    plist_dict_set_item(root, "nested", nested);
    return root;
}

// What `bytes` would take once parsed, whatever they share.
// Arrays each holding the next one 14 times, `depth` of them, the last empty: 14^depth nodes unfolded.
QByteArray fanOut(quint32 depth)
{
    std::vector<QByteArray> objects;
    for (quint32 i = 0; i < depth; ++i)
        objects.push_back(arrayRepeating(i + 1, 14));
    objects.push_back(arrayOf({}));
    return rawBinaryPlist(objects);
}

VTPlist::Unfolding measure(const QByteArray &bytes)
{
    VTPlist::BinaryLimits limits;
    limits.sharingRatio = 1'000'000;
    VTPlist::Unfolding unfolding;
    QString why;
    EXPECT_TRUE(VTPlist::checkBinaryShape(bytes, limits, &why, nullptr, &unfolding)) << why.toStdString();
    return unfolding;
}

} // namespace

#if defined(__GLIBC__)
// The budget means memory only if the estimate is what libplist allocates: the shapes below are
// parsed with libplist and its allocations counted.
TEST(PlistReadingCost, TheEstimateIsWhatLibplistAllocates)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"every kind of object", VTPlist::toBinary(tree(everyKind()).get())},
        {"a gallery's shape", VTPlist::toBinary(tree(galleryShaped(3000)).get())},
        {"a shared text at every use", rawBinaryPlist({arrayRepeating(1, 500), asciiObject(QByteArray(300, 't'))})},
        {"a shared array at every use",
         rawBinaryPlist({arrayRepeating(1, 40), arrayRepeating(2, 40), asciiObject("shared")})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VTPlist::Unfolding estimate = measure(c.bytes);
        const struct mallinfo2 before = mallinfo2();
        plist_t root = nullptr;
        plist_from_bin(c.bytes.constData(), uint32_t(c.bytes.size()), &root);
        const struct mallinfo2 after = mallinfo2();
        ASSERT_TRUE(root);
        plist_free(root);
        const double allocated = double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd);
        // libplist also keeps a little bookkeeping per parse, freed before it returns.
        EXPECT_NEAR(double(estimate.memory), allocated, allocated * 0.02)
            << "estimated " << estimate.memory << ", allocated " << allocated;
    }
}
#endif

// An honest writer shares keys and equal values; a file made to unfold shares its containers, or
// one large value at a great many places. What sharing adds is allowed in proportion to the file:
// the first are read, the others refused before parsing, saying what the file would unfold into.
TEST(PlistReadingCost, WhatSharingAddsIsBoundedInProportionToTheFile)
{
    const QByteArray text(64 * 1024, 't');
    struct Case {
        const char *name;
        QByteArray bytes;
        bool read;
    };
    const Case cases[] = {
        {"10,000 dictionaries sharing their keys and values", VTPlist::toBinary(tree(galleryShaped(10000)).get()), true},
        {"a 64 KB text at 60 places", rawBinaryPlist({arrayRepeating(1, 60), asciiObject(text)}), true},
        {"a 64 KB text at 70 places", rawBinaryPlist({arrayRepeating(1, 70), asciiObject(text)}), false},
        {"a 64 KB text at 30 places in each of 3 lists",
         rawBinaryPlist({arrayOf({1, 1, 1}), arrayRepeating(2, 30), asciiObject(text)}), false},
        {"an array of 2,000 numbers at 2,000 places",
         [] {
             std::vector<QByteArray> objects{arrayRepeating(1, 2000)};
             std::vector<quint32> inner;
             for (quint32 i = 0; i < 2000; ++i)
                 inner.push_back(i + 2);
             objects.push_back(arrayOf(inner));
             for (quint32 i = 0; i < 2000; ++i)
                 objects.push_back(QByteArray("\x11", 1) + char(i >> 8) + char(i & 0xFF));
             return rawBinaryPlist(objects);
         }(),
         false},
        {"arrays holding the next one 14 times, 5 deep", fanOut(5), false},
        // Sizes stop growing once past what any file could take, so nothing overflows.
        {"arrays holding the next one 14 times, 16 deep", fanOut(16), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        VTPlist::ShapeFault fault = VTPlist::ShapeFault::Malformed;
        VTPlist::Unfolding unfolding;
        const bool read = VTPlist::checkBinaryShape(c.bytes, {}, &why, &fault, &unfolding);
        EXPECT_EQ(read, c.read) << why.toStdString();
        EXPECT_EQ(bool(VTPlist::fromBinaryChecked(c.bytes, {})), c.read);
        if (!c.read) {
            EXPECT_EQ(fault, VTPlist::ShapeFault::OverLimits);
            EXPECT_TRUE(why.startsWith(QStringLiteral("Its %1 would unfold into ").arg(VTPlist::describeBytes(c.bytes.size()))))
                << why.toStdString();
        }
    }
}

// Past the sharing rule, the parsed tree may take the budget and no more: a file larger than the
// budget, an object table longer than it has room for (refused before anything is kept per object),
// and a tree that outgrows it are refused, the reason a sentence with the two figures.
TEST(PlistReadingCost, TheParsedTreeStaysWithinTheBudget)
{
    VTPlist::BinaryLimits limits;
    limits.budget = 1024 * 1024;
    const QByteArray fitting = VTPlist::toBinary(tree(numbers(8000)).get()); // about 0.75 MB of tree
    // Stored in UTF-16, read as UTF-8: the tree holds half as much again as the file.
    plist_t texts = plist_new_array();
    for (char16_t character = 0x6F22; character < 0x6F2A; ++character)
        plist_array_append_item(texts, plist_new_string(QString(60000, QChar(character)).toUtf8().constData()));
    const QByteArray outgrowing = VTPlist::toBinary(tree(texts).get());
    struct Case {
        const char *name;
        QByteArray bytes;
        QString refusal; // empty: read
    };
    const Case cases[] = {
        {"8,000 numbers", fitting, {}},
        {"8 texts of 60,000 Chinese characters", outgrowing,
         QStringLiteral("Reading it would take 1.37 MB of memory, 38% more than the 1 MB a file may take.")},
        {"a file larger than the budget", rawBinaryPlist({dataObject(QByteArray(1100 * 1024, 'd'))}),
         QStringLiteral("The file is 1.07 MB, more than the 1 MB a file may take.")},
        {"an object table longer than the budget has room for",
         rawBinaryPlist(std::vector<QByteArray>(20000, QByteArray("\x08", 1))),
         QStringLiteral("Reading it would take at least 1.83 MB of memory, more than the 1 MB a file may take.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        VTPlist::ShapeFault fault = VTPlist::ShapeFault::Malformed;
        EXPECT_EQ(VTPlist::checkBinaryShape(c.bytes, limits, &why, &fault), c.refusal.isEmpty());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(fault, VTPlist::ShapeFault::OverLimits);
            EXPECT_EQ(why.toStdString(), c.refusal.toStdString());
        }
    }
    // The default budget reads both.
    EXPECT_GT(measure(outgrowing).memory, limits.budget);
}
