#pragma once

#include "browser/VTGridViewPasteboard.h"
#include "browser/VTInsertionPlacement.h"
#include "model/VTImageCollectionController.h"
#include "platform/VTNotificationSender.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QAction;
class VTItemView;
class VTScaleAndTrimCalculator;
class VTUndoManager;

// What the browser views need of their document, so that they never reach into the application.
// The application's document implements it; tests use a double.
class VTItemViewDocument
{
public:
    virtual ~VTItemViewDocument() = default;

    virtual VTUndoManager *undoManager() const = 0;
    // Continuous edits (a drag of an offset, a crop handle or a slider) turn preview updates off
    // for the whole gesture and on again at its end.
    virtual void setPreviewUpdatesEnabled(bool enabled) = 0;
    // Whether the panel with this tag is the one shown.
    virtual bool panelIsVisible(int panelTag) const = 0;
    // The item view the user sees (the grid or the list), null when neither is shown.
    virtual VTItemView *visibleItemView() const = 0;
    // The main menu's action with this tag, null when the menu has none. Contextual menus show
    // these actions themselves, so their titles, state and shortcuts stay the menu's.
    virtual QAction *actionForTag(int tag) const = 0;
    // Tells the user when the current theme passes some of these files through unchanged and
    // they are of a type a browser cannot show.
    virtual void warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &urls) = 0;
    // The one way image files come into the gallery (the import dialog, drops, paste): the
    // images among `urls` (folders walked), each file's header read first, go in where
    // `placement` says as one undo step and become the selection, the views scrolling to them.
    // Files that cannot be read are reported, and the user is warned when the theme would pass
    // some through unchanged. With `firstIsLastSelected` the first new item becomes the last
    // selected one (a drop), else the last does (an import, a paste, so that the next one follows).
    // The files may be read in the background, the window answering meanwhile. Insertions go in
    // in the order asked for, each once those before it are in, where its placement then says,
    // and never in the middle of a gesture (a drag, a held mouse button): so the items may go in
    // later. True when the import started (or waits), false when there was nothing to import.
    virtual bool importURLs(const QList<QUrl> &urls, const VTInsertionPlacement &placement,
                            bool firstIsLastSelected) = 0;
    // Items that come whole, with their texts and framing (pasted or dropped from a gallery):
    // they go in at once and become the selection as importURLs says, unless insertions asked
    // for earlier are still on their way; then they wait for those. `properties` is empty or has
    // one dictionary per reference. True when they went in or wait.
    virtual bool insertItemsWithProperties(const VTFileReferences &references, const QList<QVariantMap> &properties,
                                           const VTInsertionPlacement &placement, bool firstIsLastSelected) = 0;
    // What a paste or a drop brings: items copied from a gallery go in as
    // insertItemsWithProperties says, files as importURLs says (also when the items do not
    // read). True when something went in, waits or is being read. By default the items are read
    // here and now; the application reads them in the background, as it reads imported files.
    virtual bool insertPastedData(const VTGridViewPasteboard::PastedData &pasted, const VTInsertionPlacement &placement,
                                  bool firstIsLastSelected);
    // The large-image size the current theme pads its pictures to; the zero size when it has none.
    virtual QSizeF paddedImageSize() const = 0;
    // An item's properties in the form they are stored and copied in (a property list), and back.
    virtual QVariantMap propertyListPropertiesForItemAtIndex(qsizetype index) const = 0;
    virtual QVariantMap propertiesFromPropertyList(const QVariantMap &propertyList) const = 0;
    // The alert that lists files which cannot be found, with OK (and Cancel when `canCancel`);
    // true when the user chose OK.
    virtual bool showMissingFilesAlert(const QString &message, const QString &informativeText,
                                       const QStringList &missingPaths, bool canCancel) = 0;
    // Whether the thumbnail and large-image framings are edited together.
    virtual bool thumbAndImagePropertiesLinked() const = 0;
    // The shape the current theme trims each item's thumbnail and large image to; null before the
    // document has a theme.
    virtual VTScaleAndTrimCalculator *scaleAndTrimCalculator() = 0;
    // The window the views' dialogs are modal to.
    virtual QWidget *windowForSheets() const = 0;
    // The model document whose image changes the views follow: by default this very object.
    virtual VTNotificationSender modelDocument() const { return VTNotificationSender(this); }
    // What posts this document's theme changes (VTThemeChangedNotification) besides the model
    // document: its undoable-operation tracker. Null when there is none.
    virtual VTNotificationSender themeChangeSender() const { return {}; }
};
