/*
 * Subscribes to the shared notification center and passes on to the grid's handlers only what
 * concerns its current document or calculator. All subscriptions are made once, in the
 * constructor, without naming a sender; each callback then asks for the current document or
 * calculator and compares it with the notification. Handlers left empty are skipped.
 */
#include "browser/VTThumbnailGridObserver.h"

#include "browser/VTItemViewDocument.h"
#include "model/VTDocument.h"
#include "model/VTPropertyChange.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTNotificationCenter.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"

VTThumbnailGridObserver::VTThumbnailGridObserver(std::function<VTItemViewDocument *()> document,
                                                 std::function<VTScaleAndTrimCalculator *()> calculator,
                                                 Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_document(std::move(document))
    , m_calculator(std::move(calculator))
    , m_handlers(std::move(handlers))
{
    VTNotificationCenter &center = VTNotificationCenter::defaultCenter();
    // The image's document is taken from the user info, not from the notification's sender. It is
    // compared as a sender value with the model document behind the view's document.
    center.addObserver(VTImagePropertyChangedNotification, nullptr, this, [this](const VTNotification &n) {
        VTItemViewDocument *document = m_document ? m_document() : nullptr;
        const auto *imageDocument = n.userInfo().value(VTPropertyChangeDocumentKey).value<VTDocument *>();
        if (!document || !imageDocument || VTNotificationSender(imageDocument) != document->modelDocument())
            return;
        bool ok = false;
        // A missing or unreadable index converts to 0, so without the ok flag it would be reported
        // as a change of the first image.
        const qsizetype index = qsizetype(n.userInfo().value(VTPropertyChangeImageIndexKey).toULongLong(&ok));
        if (!ok || !m_handlers.imagePropertyChanged)
            return;
        m_handlers.imagePropertyChanged(
            index, n.userInfo().value(VTPropertyChangeTypeKey).toString() == VTImagePropertyChangeTypeThumbRotation);
    });
    // The document's tracker posts the theme change, not the document itself; either counts.
    center.addObserver(VTThemeChangedNotification, nullptr, this, [this](const VTNotification &n) {
        VTItemViewDocument *document = m_document ? m_document() : nullptr;
        // A notification without a sender is dropped first; otherwise it could match a model
        // document or theme sender that is itself null.
        if (!document || n.object().isNull()
            || (n.object() != document->modelDocument() && n.object() != document->themeChangeSender()))
            return;
        if (m_handlers.themeChanged)
            m_handlers.themeChanged();
    });
    // Both callbacks below capture this helper by copy, because they outlive the constructor it is
    // local to.
    const auto fromCalculator = [this](const VTNotification &n) {
        VTScaleAndTrimCalculator *calculator = m_calculator ? m_calculator() : nullptr;
        return calculator && n.object() == VTNotificationSender(calculator);
    };
    center.addObserver(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification, nullptr, this,
                       [this, fromCalculator](const VTNotification &n) {
                           if (fromCalculator(n) && m_handlers.thumbnailCalculationChanged)
                               m_handlers.thumbnailCalculationChanged();
                       });
    center.addObserver(VTScaleAndTrimCalculatorDidChangeImageCalculationNotification, nullptr, this,
                       [this, fromCalculator](const VTNotification &n) {
                           if (fromCalculator(n) && m_handlers.imageCalculationChanged)
                               m_handlers.imageCalculationChanged();
                       });
}
