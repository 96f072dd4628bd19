#pragma once

#include "app/window/VTCatchMouseEventsScrollView.h"
#include "app/panels/VTThemeSelectorViewDocumentView.h"

// The theme choice beside the live preview: a vertically scrolling list of the installed themes.
class VTThemeSelectorView : public VTCatchMouseEventsScrollView
{
    Q_OBJECT

public:
    VTThemeSelectorView(const QRect &frame, const VTPlugInManager &plugInManager,
                        VTThemeSelectorViewDocumentView::Handler userChangedThemeHandler, QWidget *parent = nullptr);

    VTThemeSelectorViewDocumentView *documentView() const { return m_documentView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VTThemeSelectorViewDocumentView *m_documentView;
};
