/*
 * Shows one trim ratio through a pop-up and two side fields, and turns an edit in either back into
 * a new ratio. Both paths end in setAspectRatio(), which stores the ratio, refreshes the controls
 * through show() and then emits aspectRatioChanged. While show() writes to the controls, m_showing
 * makes the handlers ignore the signals this raises. The choices come from Ratios, the field
 * limits from the aspectRatio row of psSettingsTable().
 */
#include "PSRatioControl.h"

#include "PSSettingsTable.h"
#include "platform/VTBundle.h"
#include "themes/common/VTChoicePopUp.h"
#include "themes/common/VTNumberField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct TagRatio
{
    PSRatioControl::Tag tag;
    qint64 horizontal;
    qint64 vertical;
    const char *titleKey;
    const char *title;
};

const TagRatio Ratios[] = {
    {PSRatioControl::Square, 1, 1, "psPlugIn.SquareAspectRatioMenuItemTitle", "Square"},
    {PSRatioControl::FourByThree, 4, 3, "psPlugIn.4x3AspectRatioMenuItemTitle", "4 x 3"},
    {PSRatioControl::SixByFour, 6, 4, "psPlugIn.6x4AspectRatioMenuItemTitle", "6 x 4"},
    {PSRatioControl::SixteenByNine, 16, 9, "psPlugIn.16x9AspectRatioMenuItemTitle", "16 x 9"},
    {PSRatioControl::Other, 0, 0, "psPlugIn.OtherAspectRatioMenuItemTitle", "Other"},
};

VTNumberField *componentField(const QString &name)
{
    // The limits, 1 to 30, come from the setting's own row, so the table is the place to change
    // them.
    const VTThemeSetting &ratio = psSettingsTable().at(PSAspectRatio);
    VTSpecialNumberFormatter formatter;
    formatter.setAllowsFloats(false);
    formatter.setMaximumFractionDigits(0);
    formatter.setMinimum(ratio.minimum);
    formatter.setMaximum(ratio.maximum);
    auto *field = new VTNumberField(formatter);
    field->setObjectName(name);
    // Plain fields: a ratio's sides are typed (the arrow keys still step them).
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return field;
}

qint64 whole(double side)
{
    // A NaN, infinite, zero or negative side gives 0, and the test keeps NaN and infinity from the
    // integer cast, whose result would be undefined. 4.7 gives 4.
    return std::isfinite(side) && side > 0 ? qint64(std::floor(side)) : 0;
}

} // namespace

PSRatioControl::PSRatioControl(const VTBundle *bundle, QWidget *parent)
    : QWidget(parent), m_popUp(new VTChoicePopUp), m_horizontal(componentField(QStringLiteral("horizontalAspectRatioComponent"))),
      m_vertical(componentField(QStringLiteral("verticalAspectRatioComponent")))
{
    for (const TagRatio &ratio : Ratios)
        m_popUp->addChoice(titleForTag(bundle, ratio.tag), ratio.tag);
    m_popUp->setObjectName(QStringLiteral("aspectRatioPopUp"));

    auto *fields = new QHBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(m_horizontal);
    fields->addWidget(new QLabel(QStringLiteral("x")));
    fields->addWidget(m_vertical);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_popUp);
    layout->addLayout(fields);

    connect(m_popUp, &VTChoicePopUp::valueChanged, this, &PSRatioControl::chooseTag);
    connect(m_horizontal, &VTNumberField::valueChanged, this, [this](double value) {
        if (!m_showing)
            setAspectRatio(QSizeF(value, m_aspectRatio.height()));
    });
    connect(m_vertical, &VTNumberField::valueChanged, this, [this](double value) {
        if (!m_showing)
            setAspectRatio(QSizeF(m_aspectRatio.width(), value));
    });
    show();
}

PSRatioControl::Tag PSRatioControl::tagForComponents(qint64 horizontal, qint64 vertical)
{
    // Tested before the table, whose Square row holds 1 x 1 alone: 5 x 5 would otherwise fall
    // through to Other.
    if (horizontal == vertical)
        return Square;
    for (const TagRatio &ratio : Ratios) {
        if (ratio.tag != Other && ratio.horizontal == horizontal && ratio.vertical == vertical)
            return ratio.tag;
    }
    return Other;
}

QString PSRatioControl::titleForTag(const VTBundle *bundle, Tag tag)
{
    for (const TagRatio &ratio : Ratios) {
        if (ratio.tag == tag) {
            const QString title = QString::fromLatin1(ratio.title);
            return bundle ? bundle->localizedStringForKey(QString::fromLatin1(ratio.titleKey), title) : title;
        }
    }
    return QString();
}

void PSRatioControl::setAspectRatio(const QSizeF &ratio)
{
    if (ratio == m_aspectRatio)
        return;
    m_aspectRatio = ratio;
    // m_aspectRatio must be set first because show() reads it. The signal goes out last, so a
    // listener that writes the same ratio back is stopped by the equality test above.
    show();
    emit aspectRatioChanged(ratio);
}

void PSRatioControl::chooseTag(qint64 tag)
{
    if (m_showing)
        return;
    // "Other" keeps the ratio: the user types its sides into the fields.
    for (const TagRatio &ratio : Ratios) {
        if (ratio.tag == tag && ratio.tag != Other) {
            setAspectRatio(QSizeF(double(ratio.horizontal), double(ratio.vertical)));
            return;
        }
    }
}

void PSRatioControl::show()
{
    // Without the flag, showing a ratio could change it: 2 x 2 selects Square, whose handler would
    // set 1 x 1, and a width of 6.5, shown as 6, would be stored as 6.
    m_showing = true;
    const qint64 horizontal = whole(m_aspectRatio.width());
    const qint64 vertical = whole(m_aspectRatio.height());
    m_horizontal->setValue(double(horizontal));
    m_vertical->setValue(double(vertical));
    m_popUp->setValue(tagForComponents(horizontal, vertical));
    m_showing = false;
}
