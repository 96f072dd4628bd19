#pragma once

#include <QPointer>
#include <QWidget>

// The panel part of a settings section: the theme's panel view, its only child, above a line
// along the section's lower edge.
//
// The wheel turned over one of the panel's pop-ups or sliders that does not have the focus
// scrolls the settings instead of changing the setting, and gives it no focus: scrolling down
// the settings must not change what the pointer happens to pass over.
class VTSettingsPropertyView : public QWidget
{
    Q_OBJECT

public:
    VTSettingsPropertyView(QWidget *view, const QRect &frame, QWidget *parent = nullptr);

    QWidget *view() const { return m_view; }
    // The height a panel needs at `width` (its rows may wrap).
    static int panelHeightForWidth(QWidget *panel, int width);
    // The width a scroll bar covers at the right: the panel stops short of it.
    void setViewWidthReduction(double reduction);
    // Gives the panel the width it has in this view, less the scroll bar's.
    void fitView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void leaveUnfocusedWheelToSettings(QWidget *view);

    QPointer<QWidget> m_view;
    int m_viewWidthReduction = 0;
};
