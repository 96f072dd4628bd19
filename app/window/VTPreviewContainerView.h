#pragma once

#include <QRect>
#include <QWidget>

class VTOverlayShadowView;

// Holds the live preview. Its margins around the preview give the arrow cursor back (the page's
// cursor does not linger there) and swallow key presses; two shadows fall in at the preview's
// sides.
class VTPreviewContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit VTPreviewContainerView(QWidget *parent = nullptr);

    void setPreview(QWidget *preview);
    QWidget *preview() const { return m_preview; }
    // The preview's place inside the container (y upwards from the bottom edge, as the strips
    // are measured): the whole container until insets are given.
    void setPreviewInsets(int left, int top, int right, int bottom);
    // The four margin strips around the preview: left, right, bottom, top (container
    // coordinates, y downwards).
    QList<QRect> marginStrips() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void layOut();

    QWidget *m_preview = nullptr;
    VTOverlayShadowView *m_leftShadow;
    VTOverlayShadowView *m_rightShadow;
    QMargins m_insets;
};
