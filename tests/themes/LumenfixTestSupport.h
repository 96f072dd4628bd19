#pragma once

// The real Lumenfix bundle, loaded by the plug-in manager from the build's plug-ins folder, with
// the doubles every theme's checks use: a gallery document with an undo manager and a recording
// preview page.

#include "TessalTestSupport.h"
#include "ThemeConformanceSupport.h"


namespace LumenfixTest {

using ThemeTest::GalleryDocument;
using ThemeTest::RecordingWebView;
using TessalTest::imageInformation;

inline VTPlugInInterface *lumenfixPrincipal()
{
    return ThemeTest::principal(VTThemeIdentifierLumenfix, QStringLiteral(VISTREL_PLUGINS_DIR));
}

inline std::shared_ptr<VTPlugInDocument> newLumenfixDocument()
{
    VTPlugInInterface *principal = lumenfixPrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

inline const QString TwoLineDescription = QStringLiteral("Line one<br/>line two");

// The titles "Title 0" ... of `count` images.
inline QStringList titles(qsizetype count)
{
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list.append(QStringLiteral("Title %1").arg(i));
    return list;
}

// The thumbnail-size information of `count` images, as the host passes it (200 x 150 each).
inline QVariantList gallery(qsizetype count, QSizeF size = QSizeF(200, 150))
{
    QVariantList images;
    const QStringList names = titles(count);
    for (qsizetype i = 0; i < count; ++i)
        images.append(imageInformation(i, names[i], TwoLineDescription, QString(), size));
    return images;
}

// A theme document attached to a gallery of `imageCount` real images with a live page, the page
// built and loaded as the host does; output is single size, as `thumbnails` says.
struct AttachedLumenfix : ThemeTest::SingleSizeOutput, ThemeTest::AttachedTheme
{
    explicit AttachedLumenfix(qsizetype imageCount = 3)
        : AttachedTheme(VTThemeIdentifierLumenfix, QStringLiteral(VISTREL_PLUGINS_DIR), titles(imageCount),
                        QStringLiteral("Line one\nline two")),
          thumbnails(LumenfixTest::gallery(imageCount))
    {
        if (theme) {
            theme->previewHTMLWithThumbnails(thumbnails, thumbnails, true);
            theme->previewLoadedAsVisible(true);
            page.scripts.clear();
        }
    }

    // The gallery now holds `imageCount` images; `thumbnails` describes them as the host would.
    void setImageCount(qsizetype imageCount)
    {
        files.fill(*data, titles(imageCount), QStringLiteral("Line one\nline two"));
        thumbnails = LumenfixTest::gallery(imageCount);
    }

    QVariantList thumbnails;
};

} // namespace LumenfixTest
