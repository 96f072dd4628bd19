#pragma once

#include "app/document/VTAppDocument.h"
#include "app/window/VTCatchMouseEventsScrollView.h"

#include <QPointer>

#include <memory>

class VTAppDocument;
class VTPlugInDocument;
class VTSettingsViewDocumentView;

// The settings beside the live preview: a vertically scrolling stack of the theme's settings
// sections and the document's own.
class VTSettingsView : public VTCatchMouseEventsScrollView
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    explicit VTSettingsView(QWidget *parent = nullptr);
    ~VTSettingsView() override;

    VTAppDocument *document() const { return m_document; }
    void setDocument(VTAppDocument *document);
    VTSettingsViewDocumentView *documentView() const { return m_documentView; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The document data's theme document changed (and once at the start).
    void themeDocumentChanged(std::shared_ptr<VTPlugInDocument> themeDocument);
    int calculateHeight();
    // On screen: the document shows the panel holding it and the settings rather than the
    // theme choice.
    bool visible() const;

signals:
    void readOnlyChanged();

private:
    QPointer<VTAppDocument> m_document;
    VTSettingsViewDocumentView *m_documentView;
    bool m_readOnly = false;
};
