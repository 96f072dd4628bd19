/*
 * Paints one theme row and turns a left click or a plain Return, Enter or Space into a call of the
 * selection handler. Both inputs meet in pick(), which reports the section but leaves the
 * highlight alone; setSelected() has to be called from outside to move it. Selection and focus are
 * read at paint time, so each change of either asks for a repaint.
 */
#include "app/panels/VTThemeSelectorSectionView.h"

#include "app/window/VTViewAdditions.h"
#include "model/VTGeometryFunctions.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

// The section must not be null: it is read here and on every paint.
VTThemeSelectorSectionView::VTThemeSelectorSectionView(std::shared_ptr<const VTThemeSelectorSection> section,
                                                       QColor backgroundColor, QColor selectedBackgroundColor,
                                                       const QRect &frame, Handler userSelectedSectionHandler,
                                                       QWidget *parent)
    : QWidget(parent), m_section(std::move(section)),
      m_backgroundColor(backgroundColor.isValid() ? backgroundColor : QColor(Qt::white)),
      m_selectedBackgroundColor(selectedBackgroundColor.isValid() ? selectedBackgroundColor : QColor(Qt::blue)),
      m_userSelectedSectionHandler(std::move(userSelectedSectionHandler))
{
    setObjectName(QStringLiteral("themeSelectorRow"));
    setGeometry(frame);
    // The name is painted rather than held in a label, so assistive tools get it from here,
    // spelled as on screen.
    setAccessibleName(displayName(m_section->name()));
    setAccessibleDescription(m_section->shortDescription());
}

void VTThemeSelectorSectionView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// Lower-cases the rest of each word too: "my DARK-theme" becomes "My Dark-Theme".
QString VTThemeSelectorSectionView::displayName(const QString &name)
{
    const QLocale locale;
    QString result;
    bool wordStart = true;
    for (qsizetype i = 0; i < name.size();) {
        // Whole characters, so that letters outside the basic plane change case too.
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        const bool letterOrDigit = character.front().isLetterOrNumber() || length == 2;
        if (!letterOrDigit)
            result += character;
        else
            result += wordStart ? locale.toUpper(character) : locale.toLower(character);
        // An apostrophe starts no new word, so "don't" becomes "Don't" and not "Don'T".
        wordStart = !letterOrDigit && character.front() != QLatin1Char('\'');
        i += length;
    }
    return result;
}

QRectF VTThemeSelectorSectionView::pictureBox() const
{
    // Centred vertically: in a row 82 high the box runs from 41 - 30 = 11 down to 71.
    return QRectF(PictureX, height() / 2.0 - PictureSize.height() / 2.0, PictureSize.width(), PictureSize.height());
}

QRectF VTThemeSelectorSectionView::pictureRect() const
{
    const QImage &thumb = m_section->thumb();
    if (thumb.isNull())
        return QRectF();
    return QLSAspectFillRectInRect(pictureBox(), QRectF(QPointF(0, 0), QSizeF(thumb.size())));
}

void VTThemeSelectorSectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_selected ? m_selectedBackgroundColor : m_backgroundColor);
    // The icon covers its box and is not clipped to it.
    if (!m_section->thumb().isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), m_section->thumb());
    }
    QFont font = this->font();
    font.setPointSize(NamePoints);
    painter.setFont(font);
    painter.setPen(palette().color(m_selected ? QPalette::HighlightedText : QPalette::Text));
    const QRectF box = pictureBox();
    painter.drawText(QRectF(NameX, box.top(), width() - NameX, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     displayName(m_section->name()));

    if (hasFocus())
        VTDrawKeyboardFocusFrame(painter, this, rect().adjusted(2, 2, -2, -2),
                                 m_selected ? m_selectedBackgroundColor : m_backgroundColor, m_selected);
}

void VTThemeSelectorSectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pick();
}

void VTThemeSelectorSectionView::pick()
{
    // Picking the selected row again does nothing, and an empty handler is skipped because calling
    // it would throw.
    if (!m_selected && m_userSelectedSectionHandler)
        m_userSelectedSectionHandler(*m_section);
}

void VTThemeSelectorSectionView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Keypad Enter carries the keypad modifier, so that one is ignored; with Ctrl, Shift or
        // the like the key goes on to the base class.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        // A held key picks once; its repeats are still consumed here.
        if (!event->isAutoRepeat())
            pick();
        return;
    default:
        break;
    }
    // The arrows and the ends of the list are the list's.
    QWidget::keyPressEvent(event);
}

void VTThemeSelectorSectionView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus frame is drawn from hasFocus(), so it appears only with a repaint.
    update();
}

void VTThemeSelectorSectionView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
