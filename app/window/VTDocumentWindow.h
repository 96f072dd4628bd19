#pragma once

#include <QMainWindow>
#include <QPointer>

class QStackedWidget;
class QWebEnginePage;
class QWebEngineView;
class VTAppDocument;

// A gallery's window: three full-size panels (thumbnails, list, preview) of which one shows at a
// time, and a menu bar. The preview panel holds the side area (theme selector or settings) beside
// the live preview. Closing the window asks the document first.
class VTDocumentWindow : public QMainWindow
{
    Q_OBJECT

public:
    VTDocumentWindow(VTAppDocument *document, QWebEnginePage *previewPage);
    ~VTDocumentWindow() override;

    VTAppDocument *document() const { return m_document; }
    // The panel of a VTDocumentPanelType tag; null for another tag.
    QWidget *panel(qint32 tag) const;
    void showPanel(qint32 tag);
    qint32 visiblePanel() const;

    QWebEngineView *previewWidget() const { return m_preview; }
    // The side area of the preview panel: the theme selector or the settings.
    bool themeSelectorVisible() const;
    void setThemeSelectorVisible(bool visible);
    QWidget *themeSelectorArea() const { return m_themeSelectorArea; }
    QWidget *settingsArea() const { return m_settingsArea; }

    void updateTitle();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<VTAppDocument> m_document;
    QStackedWidget *m_panels;
    QWidget *m_thumbnailsPanel;
    QWidget *m_listPanel;
    QWidget *m_previewPanel;
    QStackedWidget *m_sideArea;
    QWidget *m_themeSelectorArea;
    QWidget *m_settingsArea;
    QWebEngineView *m_preview;
};
