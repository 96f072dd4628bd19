#pragma once

#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTFileUtilities.h"

#include <QAction>
#include <QVariantMap>

#include <functional>
#include <map>

// The browser views' document for tests: it records what the views ask of it and answers what a
// test sets. Properties are kept per index as a test stores them.
class ItemViewDocumentDouble : public VTItemViewDocument
{
public:
    struct Alert {
        QString message;
        QString informativeText;
        QStringList paths;
        bool canCancel = false;
    };

    VTUndoManager *undo = nullptr;
    std::map<int, QAction *> actions;
    std::map<qsizetype, QVariantMap> propertyLists;
    QList<QList<QUrl>> passthroughWarnings;
    QList<bool> previewUpdateSwitches;
    QList<Alert> alerts;
    bool alertAnswer = true;
    int visiblePanel = 405;
    VTItemView *visibleView = nullptr;
    bool linked = false;
    VTScaleAndTrimCalculator *calculator = nullptr;
    QWidget *sheetWindow = nullptr;
    // The model document and theme tracker the views follow; unset: this double itself.
    VTNotificationSender document;
    VTNotificationSender themeTracker;
    // The contents imports go into (the views' own); the files each import was asked for.
    VTItemViewContents *contents = nullptr;
    QList<QList<QUrl>> imports;
    QSizeF padded{0, 0};
    // When set, these answer the two property-list calls instead of the stored lists and the
    // identity (a test hands in the application's own conversions).
    std::function<QVariantMap(qsizetype)> propertyListProvider;
    std::function<QVariantMap(const QVariantMap &)> propertyListReader;

    VTUndoManager *undoManager() const override { return undo; }
    void setPreviewUpdatesEnabled(bool enabled) override { previewUpdateSwitches.append(enabled); }
    bool panelIsVisible(int panelTag) const override { return panelTag == visiblePanel; }
    VTItemView *visibleItemView() const override { return visibleView; }
    QAction *actionForTag(int tag) const override
    {
        auto it = actions.find(tag);
        return it == actions.end() ? nullptr : it->second;
    }
    void warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &urls) override { passthroughWarnings.append(urls); }
    // Imports as the application does, without reading the files' headers, and at once.
    bool importURLs(const QList<QUrl> &urls, const VTInsertionPlacement &placement, bool firstIsLastSelected) override
    {
        imports.append(urls);
        if (!contents)
            return !urls.isEmpty();
        VTFileReferences found;
        QLSCollectImageBookmarks(found, urls);
        if (found.isEmpty())
            return !urls.isEmpty();
        const qsizetype before = contents->itemCount();
        const qsizetype at = placement.resolve(*contents);
        contents->insertItems(found, at, true);
        const qsizetype added = contents->itemCount() - before;
        contents->selectInsertedItems(at, added, firstIsLastSelected);
        if (added > 0)
            warnUserIfInvalidForPassthroughWithURLs(urls);
        return !urls.isEmpty();
    }
    // With nothing on its way, items at hand go in at once, as in the application.
    bool insertItemsWithProperties(const VTFileReferences &references, const QList<QVariantMap> &properties,
                                   const VTInsertionPlacement &placement, bool firstIsLastSelected) override
    {
        return contents
               && VTItemView::insertAndSelect(*contents, references, properties, placement.resolve(*contents),
                                              firstIsLastSelected)
                      > 0;
    }
    QSizeF paddedImageSize() const override { return padded; }
    QVariantMap propertyListPropertiesForItemAtIndex(qsizetype index) const override
    {
        if (propertyListProvider)
            return propertyListProvider(index);
        auto it = propertyLists.find(index);
        return it == propertyLists.end() ? QVariantMap() : it->second;
    }
    QVariantMap propertiesFromPropertyList(const QVariantMap &propertyList) const override
    {
        return propertyListReader ? propertyListReader(propertyList) : propertyList;
    }
    bool showMissingFilesAlert(const QString &message, const QString &informativeText, const QStringList &paths,
                               bool canCancel) override
    {
        alerts.append({message, informativeText, paths, canCancel});
        return alertAnswer;
    }
    bool thumbAndImagePropertiesLinked() const override { return linked; }
    VTScaleAndTrimCalculator *scaleAndTrimCalculator() override { return calculator; }
    QWidget *windowForSheets() const override { return sheetWindow; }
    VTNotificationSender modelDocument() const override
    {
        return document.isNull() ? VTItemViewDocument::modelDocument() : document;
    }
    VTNotificationSender themeChangeSender() const override { return themeTracker; }
};
