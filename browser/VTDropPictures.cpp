/*
 * Loads the two drop pictures from the application bundle, each on first request, and works out
 * the colours that go with them.
 */
#include "browser/VTDropPictures.h"

#include "model/VTColorAdditions.h"
#include "platform/VTBundle.h"

#include <QPalette>

namespace {

QImage bundleImage(const QString &name)
{
    const std::shared_ptr<VTBundle> bundle = VTBundle::mainBundle();
    return bundle ? bundle->imageForResource(name) : QImage();
}

} // namespace

const QImage &VTDropImagesPicture(bool active)
{
    // Held in function-local statics, so the returned reference stays valid and a picture that was
    // null at first stays null.
    static const QImage activeImage = bundleImage(QStringLiteral("drop-images-active"));
    static const QImage inactiveImage = bundleImage(QStringLiteral("drop-images-inactive"));
    return active ? activeImage : inactiveImage;
}

bool VTPaletteIsDark(const QPalette &palette)
{
    // Strictly darker: equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor VTOverlayTint(bool dark)
{
    return VTColorAdditions::colorWithDeviceHex(dark ? QStringLiteral("#111111") : QStringLiteral("#EAEAEA"), 0.9);
}
