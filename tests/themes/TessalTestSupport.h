#pragma once

// The real Tessal bundle, loaded by the plug-in manager from the build's plug-ins folder, and
// attached to the doubles of ThemeConformanceSupport.h.

#include "ThemeConformanceSupport.h"

#include "model/VTImageInfoKeys.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace TessalTest {

inline VTPlugInInterface *tessalPrincipal()
{
    return ThemeTest::principal(VTThemeIdentifierTessal, QStringLiteral(VISTREL_PLUGINS_DIR));
}

inline std::shared_ptr<VTPlugInDocument> newTessalDocument()
{
    VTPlugInInterface *principal = tessalPrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

using ThemeTest::GalleryDocument;
using ThemeTest::RecordingWebView;

// A Tessal document attached to a gallery document with a live page.
struct AttachedTessal : ThemeTest::AttachedTheme
{
    AttachedTessal() : AttachedTheme(tessalPrincipal()) {}
};

inline QVariantMap imageInformation(qint64 index, const QString &title, const QString &description,
                                    const QString &link = QString(), QSizeF size = QSizeF(192, 144))
{
    QVariantMap info{{VTImageInfoIndexKey, index},
                     {VTImageInfoTitleKey, title},
                     {VTImageInfoDescriptionKey, description},
                     {VTImageInfoExportSizeKey, size},
                     {VTImageInfoWillOutputDoubleSizeKey, false}};
    if (!link.isEmpty())
        info.insert(VTImageInfoLinkURLKey, link);
    return info;
}

} // namespace TessalTest
