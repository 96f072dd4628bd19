/*
 * Edits two separate documents and posts theme and calculator notifications from several senders,
 * then compares the ordered list of callbacks produced by an observer of one document. Heard turns
 * each callback into a string, so one list comparison shows what arrived, what stayed out and in
 * which order. Document and calculator reach the observer as functions, which lets the test
 * exchange the calculator while the observer lives.
 */
#include "browser/VTThumbnailGridObserver.h"

#include "BoundItemsFixture.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTNotificationCenter.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"

#include <gtest/gtest.h>

#include <QStringList>

using VTTest::BoundItems;

namespace {

// Writes down what the grid would hear.
struct Heard {
    QStringList events;
    // The lambda given to the observer reads this at each call, so assigning it is enough to
    // exchange the calculator.
    VTScaleAndTrimCalculator *calculator = nullptr;

    // The handlers capture this, so a Heard must stay in place and outlive the observer it
    // returns.
    std::unique_ptr<VTThumbnailGridObserver> observe(VTItemViewDocument *document)
    {
        VTThumbnailGridObserver::Handlers handlers;
        handlers.imagePropertyChanged = [this](qsizetype index, bool rotation) {
            events << QStringLiteral("image %1%2").arg(index).arg(rotation ? " rotation" : "");
        };
        handlers.themeChanged = [this] { events << QStringLiteral("theme"); };
        handlers.thumbnailCalculationChanged = [this] { events << QStringLiteral("thumbnail calculation"); };
        handlers.imageCalculationChanged = [this] { events << QStringLiteral("image calculation"); };
        return std::make_unique<VTThumbnailGridObserver>([document] { return document; },
                                                         [this] { return calculator; }, handlers);
    }
};

class Calculator : public VTScaleAndTrimCalculator
{
};

} // namespace

TEST(ThumbnailGridObserver, HearsItsOwnDocumentAndCalculatorOnly)
{
    BoundItems mine(2);
    BoundItems other(2);
    VTUndoableOperationTracker tracker(VTThemeChangedNotification, &mine.doc.undo);
    mine.views.themeTracker = &tracker;
    Calculator calculator, otherCalculator;
    Heard heard;
    heard.calculator = &calculator;
    const auto observer = heard.observe(&mine.views);

    // A rotation on item 1 gives "image 1 rotation"; the title set on item 0 gives plain "image
    // 0".
    mine.item(1)->setThumbRotation(90);
    mine.item(0)->setTitle(QStringLiteral("new"));
    other.item(0)->setThumbRotation(90);
    VTNotificationCenter &center = VTNotificationCenter::defaultCenter();
    // The tracker of a theme change posts it; the document itself may as well.
    center.post(VTThemeChangedNotification, &tracker);
    center.post(VTThemeChangedNotification, &mine.doc.document);
    center.post(VTThemeChangedNotification, &other.doc.document);
    // A post without a sender must add nothing, nor the other document's above, hence just two
    // "theme" entries.
    center.post(VTThemeChangedNotification);
    center.post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification, &calculator);
    center.post(VTScaleAndTrimCalculatorDidChangeImageCalculationNotification, &calculator);
    center.post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification, &otherCalculator);
    center.post(VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification, &calculator);

    EXPECT_EQ(heard.events, QStringList({"image 1 rotation", "image 0", "theme", "theme", "thumbnail calculation",
                                         "image calculation"}));

    // A new calculator is heard from then on, the old one no longer.
    heard.events.clear();
    heard.calculator = &otherCalculator;
    center.post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification, &calculator);
    center.post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification, &otherCalculator);
    EXPECT_EQ(heard.events, QStringList({"thumbnail calculation"}));
}
