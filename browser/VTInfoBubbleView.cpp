/*
 * Paints a small rounded bubble and centres a formatted number in it through a child label.
 * setValue passes the places and percent flag fixed at construction to formatValue, which scales,
 * cuts and localises the number.
 */
#include "browser/VTInfoBubbleView.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>

#include <cmath>

VTInfoBubbleView::VTInfoBubbleView(int decimalPlaces, bool percent, QWidget *parent)
    : QWidget(parent)
    , m_decimalPlaces(std::max(0, decimalPlaces))
    , m_percent(percent)
    , m_infoField(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(BubbleWidth, BubbleHeight);
    m_infoField->setAlignment(Qt::AlignCenter);
    // The label is sized just once, so the resize has to come first.
    m_infoField->setGeometry(rect());
    m_infoField->setAccessibleName(tr("Value"));
}

QString VTInfoBubbleView::formatValue(double value, int decimalPlaces, bool percent, const QLocale &locale)
{
    const double shown = percent ? value * 100.0 : value;
    const double unit = std::pow(10.0, decimalPlaces);
    // Cut towards zero; the tiny allowance keeps 1.15 (stored as 1.1499999...) at 115.
    const double scaled = shown * unit;
    // With 2 places, 1.15 scales to 114.99999999999999; the allowance lifts it past 115 and the
    // result is 1.15, not 1.14. It takes the number's sign so that -1.15 keeps its last digit too.
    const double cut = std::trunc(scaled + (scaled < 0 ? -1e-7 : 1e-7)) / unit;
    QString text = locale.toString(cut, 'f', decimalPlaces);
    if (percent)
        text += locale.percent();
    return text;
}

void VTInfoBubbleView::setValue(double value)
{
    m_infoField->setText(formatValue(value, m_decimalPlaces, m_percent, locale()));
}

QString VTInfoBubbleView::text() const
{
    return m_infoField->text();
}

void VTInfoBubbleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
