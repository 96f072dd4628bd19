/*
 * Writes a QColor to a keyed archive as text components and builds one again from such text.
 * Writing uses the device RGB form alone, while reading takes the RGB and the white forms.
 * registerClass() has to run before colours are decoded, since it registers the reader that turns
 * an archived NSColor into an object. Whatever that reader cannot make sense of becomes a null
 * object, which decodeColour() turns into an invalid QColor.
 */
#include "themes/common/VTArchivedColour.h"

#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"

#include <QStringList>

namespace {

constexpr qint32 CalibratedRGB = 1;
constexpr qint32 DeviceRGB = 2;
constexpr qint32 CalibratedWhite = 3;
constexpr qint32 DeviceWhite = 4;

QString componentText(double component)
{
    // Nine significant digits are enough for a 32-bit float to read back unchanged: a third is
    // written as 0.333333343.
    return QString::number(component, 'g', 9);
}

// Components from the text form; empty when any of them is not a number in 0..1.
QList<double> componentsFromData(const QByteArray &data)
{
    QByteArray text = data;
    // The closing NUL would make the last number unparsable, so the text ends at the first one.
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    QList<double> components;
    for (const QByteArray &part : text.simplified().split(' ')) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !(value >= 0.0 && value <= 1.0))
            return {};
        components.append(value);
    }
    return components;
}

} // namespace

void VTArchivedColour::encodeWithCoder(VTKeyedArchiver &coder) const
{
    const QColor rgb = m_colour.toRgb();
    QStringList parts{componentText(rgb.redF()), componentText(rgb.greenF()), componentText(rgb.blueF())};
    if (rgb.alphaF() < 1.0)
        parts.append(componentText(rgb.alphaF()));
    coder.encodeInt32(DeviceRGB, QStringLiteral("NSColorSpace"));
    coder.encodeObject(QVariant(parts.join(u' ').toLatin1() + QByteArray(1, '\0')), QStringLiteral("NSRGB"));
}

void VTArchivedColour::registerClass()
{
    // The static's initialiser runs once, so later calls register nothing again.
    static const bool registered = [] {
        VTCodingRegistry::registerClass({ClassName, QStringLiteral("NSObject")}, [](VTKeyedUnarchiver &coder) -> VTCodingPtr {
            const qint32 space = coder.decodeInt32(QStringLiteral("NSColorSpace"));
            QColor colour;
            if (space == CalibratedRGB || space == DeviceRGB) {
                const QList<double> c = componentsFromData(
                    coder.decodeObjectOfClass(QStringLiteral("NSRGB"), QStringLiteral("NSData")).toByteArray());
                if (c.size() == 3 || c.size() == 4)
                    colour = QColor::fromRgbF(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0);
            } else if (space == CalibratedWhite || space == DeviceWhite) {
                const QList<double> c = componentsFromData(
                    coder.decodeObjectOfClass(QStringLiteral("NSWhite"), QStringLiteral("NSData")).toByteArray());
                // One grey level fills all three channels: "0.5 0.8" gives mid grey at alpha 0.8.
                if (c.size() == 1 || c.size() == 2)
                    colour = QColor::fromRgbF(c[0], c[0], c[0], c.size() == 2 ? c[1] : 1.0);
            }
            // A colour we cannot read is left out rather than failing the whole document.
            return colour.isValid() ? std::make_shared<VTArchivedColour>(colour) : VTCodingPtr();
        });
        return true;
    }();
    Q_UNUSED(registered)
}

QColor VTArchivedColour::decodeColour(VTKeyedUnarchiver &coder, const QString &key)
{
    const auto archived = VTCodingValue::objectAs<VTArchivedColour>(coder.decodeObjectOfClass(key, ClassName));
    return archived ? archived->colour() : QColor();
}
