/*
 * Takes in a document's property changes, drops those of other documents, and either stashes them
 * or forwards them, depending on m_updatesEnabled. Forwarding asks the routing functions where a
 * change belongs, adds to the waiting batches or file-status flags, and schedules the matching
 * deferred call. The deliver methods empty that shared state and call the client, with file status
 * first. enableUpdates() feeds the stash through the same forward methods, so a replayed change is
 * routed and batched like a fresh one.
 */
#include "app/document/VTPreviewChangeForwarder.h"

#include "app/document/VTPreviewChangeRouting.h"
#include "model/VTDocument.h"
#include "model/VTPropertyChange.h"
#include "platform/VTDeferredCall.h"

VTPreviewChangeForwarder::VTPreviewChangeForwarder(const VTDocument *document, Client &client, QObject *parent)
    : QObject(parent),
      m_document(document),
      m_client(client),
      m_thumbDelivery(new VTDeferredCall([this] { deliverThumbChanges(); }, this)),
      m_imageDelivery(new VTDeferredCall([this] { deliverImageChanges(); }, this)),
      m_documentDelivery(new VTDeferredCall([this] { deliverDocumentChanges(); }, this)),
      m_fileStatusDelivery(new VTDeferredCall([this] { deliverFileStatusChanges(); }, this))
{
}

VTPreviewChangeForwarder::~VTPreviewChangeForwarder() = default;

bool VTPreviewChangeForwarder::isOwnChange(const QVariantMap &userInfo) const
{
    // The document is compared by address only; user info without a document gives null, which
    // does not match a real one.
    return userInfo.value(VTPropertyChangeDocumentKey).value<VTDocument *>() == m_document;
}

void VTPreviewChangeForwarder::imagePropertyChanged(const QVariantMap &userInfo)
{
    // During a theme change the page is rebuilt whole once the change ends.
    if (!isOwnChange(userInfo) || m_client.themeChangeInProgress())
        return;
    if (!m_updatesEnabled) {
        stashImageChange(userInfo);
        return;
    }
    forwardImageChange(userInfo);
}

// The replay in enableUpdates() calls forwardDocumentChange() directly, so a stashed switch passes
// the warning below once, when it first arrives.
void VTPreviewChangeForwarder::documentPropertyChanged(const QVariantMap &userInfo)
{
    if (!isOwnChange(userInfo))
        return;
    if (!m_updatesEnabled)
        stashDocumentChange(userInfo);
    else
        forwardDocumentChange(userInfo);
    // Only the user's own switch is worth a warning: not undo, redo or a replay of the stash.
    if (userInfo.value(VTPropertyChangeTypeKey).toString() == VTDocumentPropertyChangeTypeImagePassthrough
        && userInfo.value(VTPropertyChangeNewKey).toBool() && !m_client.isUndoingOrRedoing())
        m_client.warnUserIfInvalidForPassthrough();
}

void VTPreviewChangeForwarder::forwardImageChange(const QVariantMap &userInfo)
{
    const QString type = userInfo.value(VTPropertyChangeTypeKey).toString();
    const VTPreviewChangeRoute route = VTPreviewRouteForImageChange(type, m_client.themeRequiresThumbnails());
    if (route.fileStatus) {
        // The pair of values decides, not the new value alone: 0 to 1 marks images missing, 1 to 0
        // marks them found, and 1 to 1 schedules nothing.
        switch (VTFileStatusTransitionFrom(userInfo.value(VTPropertyChangeOldKey).toLongLong(),
                                           userInfo.value(VTPropertyChangeNewKey).toLongLong())) {
        case VTFileStatusTransition::Added:
            m_imagesFound = true;
            m_fileStatusDelivery->schedule();
            break;
        case VTFileStatusTransition::Removed:
            m_imagesMissing = true;
            m_fileStatusDelivery->schedule();
            break;
        case VTFileStatusTransition::None:
            break;
        }
        return;
    }
    const qsizetype index = userInfo.value(VTPropertyChangeImageIndexKey).toLongLong();
    // The image's information is read now, not at delivery, so two changes to one image in the
    // same turn put two entries in the batch, the later one last.
    const auto collect = [&](bool asThumb, QVariantList &batch, VTDeferredCall *delivery) {
        // An image whose file is missing is not on the page.
        if (const std::optional<QVariantMap> info = m_client.exportedImageInfo(index, asThumb)) {
            batch.append(*info);
            delivery->schedule();
        }
    };
    if (route.thumbBatch)
        collect(true, m_thumbChanges, m_thumbDelivery);
    if (route.imageBatch)
        collect(false, m_imageChanges, m_imageDelivery);
}

void VTPreviewChangeForwarder::forwardDocumentChange(const QVariantMap &userInfo)
{
    const QString type = userInfo.value(VTPropertyChangeTypeKey).toString();
    const VTPreviewChangeRoute route = VTPreviewRouteForDocumentChange(type, m_client.themeRequiresThumbnails());
    if (route.thumbBatch) {
        // Appending a list to a QVariantList adds its elements one by one, so the batch stays flat
        // and can mix these entries with those of single images.
        m_thumbChanges.append(m_client.exportedImageInfoArray(true));
        m_thumbDelivery->schedule();
    }
    if (route.imageBatch) {
        m_imageChanges.append(m_client.exportedImageInfoArray(false));
        m_imageDelivery->schedule();
    }
    if (!route.documentInfoKey.isEmpty()) {
        // Keyed by name, so a second change of the same property before delivery replaces the
        // first, and the theme hears only the latest value.
        m_documentChanges.insert(route.documentInfoKey, userInfo.value(VTPropertyChangeNewKey));
        m_documentDelivery->schedule();
    }
}

void VTPreviewChangeForwarder::stashImageChange(const QVariantMap &userInfo)
{
    const QString type = userInfo.value(VTPropertyChangeTypeKey).toString();
    // The index is only good at this moment, so the entry keeps the image object itself;
    // enableUpdates() looks its index up again.
    QObject *image = m_client.imageAtIndex(userInfo.value(VTPropertyChangeImageIndexKey).toLongLong());
    if (!image)
        return;
    for (StashedImageChange &entry : m_stashedImageChanges) {
        if (entry.image == image && entry.changeType == type) {
            // Only the new value is replaced. A file that goes missing (0 to 1) and comes back (1
            // to 0) while updates are off ends as 0 to 0, which the replay treats as no
            // transition.
            entry.userInfo.insert(VTPropertyChangeNewKey, userInfo.value(VTPropertyChangeNewKey));
            return;
        }
    }
    m_stashedImageChanges.append({image, type, userInfo});
}

void VTPreviewChangeForwarder::stashDocumentChange(const QVariantMap &userInfo)
{
    const QVariant type = userInfo.value(VTPropertyChangeTypeKey);
    for (QVariantMap &entry : m_stashedDocumentChanges) {
        if (entry.value(VTPropertyChangeTypeKey) == type) {
            entry.insert(VTPropertyChangeNewKey, userInfo.value(VTPropertyChangeNewKey));
            return;
        }
    }
    m_stashedDocumentChanges.append(userInfo);
}

void VTPreviewChangeForwarder::enableUpdates()
{
    m_updatesEnabled = true;
    // The stash is moved out before the loop, so the replay walks a list that nothing arriving
    // meanwhile can alter.
    const QList<StashedImageChange> images = std::exchange(m_stashedImageChanges, {});
    for (const StashedImageChange &entry : images) {
        // The QPointer turns null when the image is destroyed; an image that still exists but has
        // left the document gives -1 from the client. Both end up below zero.
        const qsizetype index = entry.image ? m_client.indexOfImage(entry.image) : -1;
        if (index < 0)
            continue; // removed meanwhile: the collection change told the theme already
        QVariantMap userInfo = entry.userInfo;
        // Overwrites the index noted when the change was stashed: for an image moved from 5 to 2
        // since then, forwarding with 5 would export another image's information.
        userInfo.insert(VTPropertyChangeImageIndexKey, quint64(index));
        if (!m_client.themeChangeInProgress())
            forwardImageChange(userInfo);
    }
    const QList<QVariantMap> documentChanges = std::exchange(m_stashedDocumentChanges, {});
    for (const QVariantMap &userInfo : documentChanges)
        forwardDocumentChange(userInfo);
}

// The deferred calls are cancelled along with their batches, as a delivery left scheduled would
// still call the theme with an empty one. Whether updates are enabled stays as it was.
void VTPreviewChangeForwarder::discardPendingChanges()
{
    m_thumbDelivery->cancel();
    m_imageDelivery->cancel();
    m_documentDelivery->cancel();
    m_fileStatusDelivery->cancel();
    m_imagesFound = m_imagesMissing = false;
    m_thumbChanges.clear();
    m_imageChanges.clear();
    m_documentChanges.clear();
    m_stashedImageChanges.clear();
    m_stashedDocumentChanges.clear();
}

void VTPreviewChangeForwarder::deliverFileStatusChanges()
{
    // The other deliver methods also call this directly, ahead of its own turn. Cancelling the
    // scheduled call and taking both flags makes the transitions go out once, whichever delivery
    // runs first.
    m_fileStatusDelivery->cancel();
    const bool found = std::exchange(m_imagesFound, false);
    const bool missing = std::exchange(m_imagesMissing, false);
    // A theme change under way rebuilds the page whole when it ends.
    if ((!found && !missing) || m_client.themeChangeInProgress())
        return;
    // Both calls get the whole array of exported thumbnails as it stands now, not just the images
    // whose status changed, and whether or not the theme requires thumbnails.
    const QVariantList thumbnails = m_client.exportedImageInfoArray(true);
    if (found)
        m_client.imagesAdded(thumbnails);
    if (missing)
        m_client.imagesRemoved(thumbnails);
}

void VTPreviewChangeForwarder::deliverThumbChanges()
{
    deliverFileStatusChanges();
    // The batch is emptied before the client is called, so a change arriving during the call
    // starts a new batch instead of being lost with this one.
    m_client.thumbsDidPropertyChange(std::exchange(m_thumbChanges, {}));
}

void VTPreviewChangeForwarder::deliverImageChanges()
{
    deliverFileStatusChanges();
    m_client.imagesDidPropertyChange(std::exchange(m_imageChanges, {}));
}

void VTPreviewChangeForwarder::deliverDocumentChanges()
{
    deliverFileStatusChanges();
    m_client.documentDidPropertyChange(std::exchange(m_documentChanges, {}));
}
