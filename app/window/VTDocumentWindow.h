#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAbstractAnimation;
class QAction;
class QButtonGroup;
class QNativeGestureEvent;
class QToolButton;
class QWebEnginePage;
class QWebEngineView;
class VTAppDocument;
class VTControlToolbarItem;
class VTDeferredCall;
class VTPreviewContainerView;
class VTToolbar;

// A gallery's window: three full-size panels (thumbnails, list, preview) of which one shows at a
// time, a toolbar (the panel control and the export button) and a menu bar. Switching panels
// slides the current one up out of the window while the new one follows from below. The preview
// panel holds the side area (theme selector or settings) beside the live preview; toggling it
// slides the two sideways. Closing the window asks the document first.
class VTDocumentWindow : public QMainWindow
{
    Q_OBJECT

public:
    VTDocumentWindow(VTAppDocument *document, QWebEnginePage *previewPage);
    ~VTDocumentWindow() override;

    VTAppDocument *document() const { return m_document; }
    // The panel of a VTDocumentPanelType tag; null for another tag. documentPanelForView is its
    // inverse: -1 for any other widget.
    QWidget *panel(qint32 tag) const;
    qint32 documentPanelForView(const QWidget *view) const;
    // Puts the panel in place at once (no notifications): the window's first layout.
    void showPanel(qint32 tag);
    qint32 visiblePanel() const { return m_visiblePanel; }
    // Slides from the visible panel to `tag` over `duration` ms with an ease in and out, then
    // calls `completed` (at once for 0 ms). A slide still running is ended first, its new panel
    // in place.
    void slideToPanel(qint32 tag, int duration, std::function<void()> completed);
    // The widget that gets the focus when its panel has come in: the panel's item view, the
    // preview.
    QWidget *keyWidgetOfPanel(qint32 tag) const;

    // Hands what is typed in the window's focused field over to the document, as Return does,
    // the focus staying in the field: the step every command that reads or writes the whole
    // document takes first. False when the field refuses its text; it then keeps the text and
    // says why, and the window comes to the front to show it. Fields typed into while the window
    // was not active are handed over too: the focus can leave them then without their hearing of
    // it (a menu bar taking the keys, Tab), which would otherwise leave their text behind.
    bool commitEditing();
    // commitEditing(), then takes the focus from the field; false, keeping the focus, when the
    // text is refused.
    bool endEditing();

    QWebEngineView *previewWidget() const { return m_preview; }
    VTPreviewContainerView *previewContainer() const { return m_previewContainer; }
    // The side area of the preview panel: the theme selector or the settings.
    bool themeSelectorVisible() const { return m_themeSelectorVisible; }
    void setThemeSelectorVisible(bool visible, int duration = 0);
    QWidget *themeSelectorArea() const { return m_themeSelectorArea; }
    QWidget *settingsArea() const { return m_settingsArea; }

    // Toolbar: three exclusive buttons for the panels (ids 405, 404, 403) and the export button.
    VTToolbar *toolbar() const { return m_toolbar; }
    QButtonGroup *panelControl() const { return m_panelControl; }
    QToolButton *exportButton() const { return m_exportButton; }
    // Checks the panel control's button of `tag` without running its command.
    void selectPanelSegment(qint32 tag);
    qint32 selectedPanelSegment() const;
    // The stop image while exporting, the share image otherwise.
    void setExportButtonExporting(bool exporting);
    bool exportButtonShowsStop() const { return m_exportButtonShowsStop; }

    // The menu bar's action of a command tag (the first one made), null when none.
    QAction *commandAction(int tag) const { return m_commandActions.value(tag); }
    void registerCommandAction(int tag, QAction *action);
    // Enables every menu item and toolbar item by the document's command table, at once.
    void validateCommands();
    // Asks for validateCommands() after the current turn of the event loop, once however often
    // it is asked for in that turn: a command that changes the state once per image (an undo
    // step each) must not revalidate every item each time.
    void setNeedsCommandValidation();
    bool needsCommandValidation() const;

    void updateTitle();

    // For debugging: what a view of the window is ("preview", "previewContainer",
    // "themeSelectorView", "settings", "contentView"), else "unknown".
    QString viewToString(const QWidget *view) const;

signals:
    // After each validation of the menu and toolbar items.
    void commandsValidated();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolbar();
    void layOutPanels();
    void layOutSideArea();
    void hideTheSideOutOfSight();
    void finishSlide();

    QPointer<VTAppDocument> m_document;
    QWidget *m_panelArea;
    QWidget *m_thumbnailsPanel;
    QWidget *m_listPanel;
    QWidget *m_previewPanel;
    QWidget *m_sideArea;
    QWidget *m_sideStrip;
    QWidget *m_themeSelectorArea;
    QWidget *m_settingsArea;
    VTPreviewContainerView *m_previewContainer;
    QWebEngineView *m_preview;
    VTToolbar *m_toolbar = nullptr;
    QButtonGroup *m_panelControl = nullptr;
    QToolButton *m_exportButton = nullptr;
    QList<VTControlToolbarItem *> m_toolbarItems;
    bool m_exportButtonShowsStop = false;
    qint32 m_visiblePanel = 0;
    bool m_themeSelectorVisible = true;
    QPointer<QAbstractAnimation> m_slide;
    qint32 m_slideTarget = 0;
    std::function<void()> m_slideCompleted;
    QPointer<QAbstractAnimation> m_sideToggle;
    QHash<int, QAction *> m_commandActions;
    QList<QPointer<QWidget>> m_typedWhileInactive;
    VTDeferredCall *m_commandValidation;
};
