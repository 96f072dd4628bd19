#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

class QPainter;
class VTGridView;
class VTGridViewItem;

// One grid item's place in the grid: its cell (the external rectangle, grid coordinates), the
// picture rectangle inside it, whether it takes a cell and is drawn selected, and the picture the
// grid paints while a drag hovers over it (made only while shown, so only for visible items).
// A new thumbnail or file status of its item redraws the grid once the change reaches the GUI
// thread.
class VTGridViewLayoutItem : public QObject
{
    Q_OBJECT

public:
    VTGridViewLayoutItem(VTGridView *gridView, VTGridViewItem *item);
    ~VTGridViewLayoutItem() override;

    VTGridView *gridView() const { return m_gridView; }
    VTGridViewItem *gridViewItem() const { return m_item; }

    bool includeInLayout() const { return m_includeInLayout; }
    void setIncludeInLayout(bool include) { m_includeInLayout = include; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    QRectF externalLayoutRect() const { return m_externalLayoutRect; }
    void setExternalLayoutRect(const QRectF &rect);
    // The picture's rectangle in cell coordinates, as the grid works it out.
    QRectF internalLayoutRect() const;
    // The picture's rectangle in grid coordinates.
    QRectF pictureRectInView() const;
    void invalidateInternalLayoutRect();

    // Draw through the grid's delegate into a painter set up for y-up picture coordinates.
    void drawWithSelection(QPainter &painter, bool selected, QSizeF size);
    void drawImageWithSize(QPainter &painter, QSizeF size);
    // The item drawn unselected into an image of the picture's size at `devicePixelRatio`.
    QImage dragImage(qreal devicePixelRatio) const;

    // The drag-time picture: shown items keep one, hidden ones drop it. Showing an item whose
    // picture is stale draws it again.
    bool layerHidden() const { return m_layerHidden; }
    void setLayerHidden(bool hidden, qreal devicePixelRatio = 1.0);
    bool layerNeedsRedraw() const { return m_layerNeedsRedraw; }
    QImage layerPicture() const { return m_layerPicture; }

private:
    void itemChanged();

    VTGridView *m_gridView;
    QPointer<VTGridViewItem> m_item;
    bool m_includeInLayout = true;
    bool m_selected = false;
    bool m_layerHidden = true;
    bool m_layerNeedsRedraw = true;
    QRectF m_externalLayoutRect;
    QImage m_layerPicture;
};
