#pragma once

#include <QPointer>
#include <QWidget>

class VTThumbnailViewGridView;

// The view laid over the visible part of the thumbnail grid while the large image is cropped: it
// dims the grid and draws the large picture in its crop cell, which stays put while nothing
// scrolls below. A child of the grid's viewport; the grid keeps it as large as the viewport. The
// pointer passes through it to the grid.
class VTLargeImageCroppingDrawView : public QWidget
{
    Q_OBJECT

public:
    VTLargeImageCroppingDrawView(VTThumbnailViewGridView *gridView, QWidget *parent);

    VTThumbnailViewGridView *thumbnailViewGridView() const { return m_gridView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VTThumbnailViewGridView> m_gridView;
};
