#pragma once

#include <QWidget>

class QScrollArea;
class VTItemViewContents;
class VTThumbnailViewGridView;

// What the document puts into its thumbnails panel: a scroll area with a vertical scroll bar only
// and no background of its own, holding the thumbnail grid.
class VTThumbnailView : public QWidget
{
    Q_OBJECT

public:
    explicit VTThumbnailView(VTItemViewContents *contents, QWidget *parent = nullptr);

    QScrollArea *scrollView() const { return m_scrollView; }
    VTThumbnailViewGridView *gridView() const { return m_gridView; }

private:
    QScrollArea *m_scrollView;
    VTThumbnailViewGridView *m_gridView;
};
