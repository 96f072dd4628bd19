#include "app/panels/VTThemeSelectorView.h"

#include <QResizeEvent>
#include <QScrollBar>

VTThemeSelectorView::VTThemeSelectorView(const QRect &frame, const VTPlugInManager &plugInManager,
                                         VTThemeSelectorViewDocumentView::Handler userChangedThemeHandler,
                                         QWidget *parent)
    : VTCatchMouseEventsScrollView(parent)
{
    setObjectName(QStringLiteral("themeSelectorView"));
    setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    // The rows and headers take the keys and scroll themselves into view: the list itself is no
    // stop of the Tab order, and a click on it leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    m_documentView = new VTThemeSelectorViewDocumentView(QRect(QPoint(0, 0), frame.size()), plugInManager,
                                                         std::move(userChangedThemeHandler));
    setWidget(m_documentView);
    horizontalScrollBar()->setSingleStep(0);
    horizontalScrollBar()->setPageStep(0);
}

void VTThemeSelectorView::resizeEvent(QResizeEvent *event)
{
    VTCatchMouseEventsScrollView::resizeEvent(event);
    // The rows run the full width of the list.
    m_documentView->resize(viewport()->width(), m_documentView->height());
}
