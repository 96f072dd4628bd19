#pragma once

#include "platform/VTCoding.h"

#include <QColor>

// A colour in a settings archive, in the platform's colour form: class "NSColor" with the colour
// space under "NSColorSpace" (1 calibrated RGB, 2 device RGB, 3 calibrated white, 4 device
// white) and the components as text ("0.5 0.25 1", alpha only when not opaque) followed by a
// NUL byte under "NSRGB" or "NSWhite".
class VTArchivedColour : public VTCoding
{
public:
    static inline const QString ClassName = QStringLiteral("NSColor");

    explicit VTArchivedColour(const QColor &colour) : m_colour(colour) {}

    const QColor &colour() const { return m_colour; }

    QString className() const override { return ClassName; }
    void encodeWithCoder(VTKeyedArchiver &coder) const override;

    // Makes NSColor readable by every unarchiver; safe to call more than once.
    static void registerClass();
    // The colour an archive holds for `key`: invalid when absent or unreadable.
    static QColor decodeColour(VTKeyedUnarchiver &coder, const QString &key);

private:
    QColor m_colour;
};
