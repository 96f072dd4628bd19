/*
 * Builds the thumbnails panel by filling the widget with a frameless scroll area and placing the
 * thumbnail grid inside it.
 */
#include "browser/VTThumbnailView.h"

#include "browser/VTItemViewContents.h"
#include "browser/VTThumbnailViewGridView.h"

#include <QScrollArea>
#include <QVBoxLayout>

VTThumbnailView::VTThumbnailView(VTItemViewContents *contents, QWidget *parent)
    : QWidget(parent)
    , m_scrollView(new QScrollArea(this))
    , m_gridView(new VTThumbnailViewGridView(contents))
{
    setObjectName(QStringLiteral("thumbnailView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
    m_scrollView->setObjectName(QStringLiteral("thumbnailScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The grid sizes itself in its layout pass.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setBackgroundRole(QPalette::Base);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_gridView->setAutoFillBackground(false);
    // The grid was created without a parent; here the scroll area takes ownership and makes its
    // viewport the grid's parent. The grid's own viewport() returns that parent, so it depends on
    // this step.
    m_scrollView->setWidget(m_gridView);
}
