#pragma once

#include "app/document/VTAppDocument.h"
#include "app/panels/VTSettingsView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;
class VTAppDocument;
class VTPlugInDocument;
class VTSettingsContainerView;
class VTSettingsSection;
class VTSettingsView;

// The stack inside the settings view: a section per panel of the theme, then the document's own
// settings. Rebuilt whole when the theme changes, with the first section open and the others
// closed; afterwards each header opens and closes its own section.
class VTSettingsViewDocumentView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    VTSettingsViewDocumentView(const QRect &frame, VTSettingsView *settingsView);
    ~VTSettingsViewDocumentView() override;

    VTSettingsView *parentScrollView() const { return m_parentScrollView; }
    VTAppDocument *document() const { return m_document; }
    void setDocument(VTAppDocument *document) { m_document = document; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool themeBinding() const { return m_themeBinding; }
    const QList<std::shared_ptr<VTSettingsSection>> &settingSections() const { return m_settingSections; }
    std::shared_ptr<VTPlugInDocument> themeDocument() const { return m_themeDocument; }
    int yCurrent() const { return m_yCurrent; }

    // Builds the stack for a theme; the same theme again changes nothing, none keeps the old one.
    void setThemeDocument(std::shared_ptr<VTPlugInDocument> themeDocument);
    bool visible() const;

    void updateSize();
    void updateScrollerWidthAdjustment();
    // The sum of the sections' heights when the running animations end.
    int calculateHeight();
    // Places the sections one below the other at their current heights.
    void layoutContainers();
    void allowThemeToBind();
    void sectionCheckboxChangedState(bool state, VTSettingsContainerView *container);
    // Scrolls so that the bottom of an opening section is in view.
    void sectionOpening(VTSettingsContainerView *container);
    void setActiveSectionFromContainerView(VTSettingsContainerView *container);
    // Gives the first section's header the focus, as a keyboard shortcut does.
    void focusFirstSection();

signals:
    void readOnlyChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addViews();
    VTSettingsContainerView *addView(QWidget *view, const QString &title, bool withCheckbox,
                                     VTSettingsContainerView *after);
    void removeSections();

    QPointer<VTSettingsView> m_parentScrollView;
    // The settings view's visible area, whose size it follows. Held as an object of its own: the
    // settings view deletes it, and this view inside it, from its QWidget destructor, when it is
    // no longer a VTSettingsView, so reaching it through m_parentScrollView then would treat it as
    // what it no longer is.
    QPointer<QObject> m_watchedView;
    QPointer<VTAppDocument> m_document;
    std::shared_ptr<VTPlugInDocument> m_themeDocument;
    QList<std::shared_ptr<VTSettingsSection>> m_settingSections;
    QVariantAnimation *m_scrollAnimation = nullptr;
    // The width kept free for the scroll bar at the right of every section.
    double m_viewWidthReduction = 0;
    int m_yCurrent = 0;
    bool m_readOnly = false;
    bool m_themeBinding = false;
};
