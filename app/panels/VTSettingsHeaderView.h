#pragma once

#include <QPointer>
#include <QWidget>

#include <QPolygonF>
#include <QRectF>

class QCheckBox;

// The header of one settings section: a line along its lower edge, the bold title, the
// disclosure triangle and, when asked, the checkbox that switches the section on or off. A press
// released inside the header opens or closes its section; while its section can be toggled the
// pointer is a pointing hand over it. By keys the header is a stop in the window's Tab order
// (never focused by a click), and Space or Return opens or closes its section.
class VTSettingsHeaderView : public QWidget
{
    Q_OBJECT

public:
    // Without a title and with a checkbox.
    explicit VTSettingsHeaderView(QWidget *parent = nullptr);
    VTSettingsHeaderView(const QString &title, const QRect &frame, bool hasSectionCheckbox, QWidget *parent = nullptr);

    static constexpr int Height = 34;

    QString title() const { return m_title; }
    bool hasSectionCheckbox() const { return m_hasSectionCheckbox; }
    QCheckBox *checkbox() const { return m_checkbox; }
    bool mouseOver() const { return m_mouseOver; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    double viewWidthReduction() const { return m_viewWidthReduction; }
    void setViewWidthReduction(double reduction);

    // Where the title and the triangle go, in widget coordinates (y down).
    QRectF titleRect() const;
    QPolygonF disclosureTriangle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setMouseOver(bool over);
    void updateCursor();
    bool sectionVisible() const;
    void toggleSection();

    QString m_title;
    bool m_hasSectionCheckbox = false;
    QCheckBox *m_checkbox = nullptr;
    bool m_mouseOver = false;
    bool m_tracking = false;
    bool m_open = false;
    double m_viewWidthReduction = 0;
};
