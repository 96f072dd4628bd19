#pragma once

#include "app/panels/VTThemeSelectorSection.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

// A row of the theme selector: the theme's icon filling an 80 x 60 box and its name. A click on a
// row that is not selected hands its section to the handler; the highlight moves only when the
// document's theme changes.
//
// By keys the rows work as the items of a list: the list (VTThemeSelectorViewDocumentView) moves
// the focus between them with the arrow keys, and Return or Space on a row does what a click does.
// A row takes the focus only by keys, never by a click, so the mouse works as it always has.
class VTThemeSelectorSectionView : public QWidget
{
    Q_OBJECT

public:
    using Handler = std::function<void(const VTThemeSelectorSection &)>;

    static constexpr int RowHeight = 82;
    static constexpr int PictureX = 15;
    static constexpr QSize PictureSize{80, 60};
    static constexpr int NameX = 110;
    static constexpr int NamePoints = 14;

    // An invalid background colour becomes white, an invalid selected one blue.
    VTThemeSelectorSectionView(std::shared_ptr<const VTThemeSelectorSection> section, QColor backgroundColor,
                               QColor selectedBackgroundColor, const QRect &frame, Handler userSelectedSectionHandler,
                               QWidget *parent = nullptr);

    const VTThemeSelectorSection &section() const { return *m_section; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor selectedBackgroundColor() const { return m_selectedBackgroundColor; }

    // The shown name: each word capitalised by the rules of the current locale.
    static QString displayName(const QString &name);
    QRectF pictureBox() const;
    QRectF pictureRect() const;

    // Return or Space: what a click does.
    void pick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    const std::shared_ptr<const VTThemeSelectorSection> m_section;
    const QColor m_backgroundColor;
    const QColor m_selectedBackgroundColor;
    const Handler m_userSelectedSectionHandler;
    bool m_selected = false;
};
