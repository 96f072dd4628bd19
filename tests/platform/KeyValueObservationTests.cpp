/*
 * Checks the life of an observation: what it reports, what ends it and which keys it refuses. The
 * handle returned by observe() controls delivery, which ends through stop(), through the handle's
 * destruction or with the observed object. A refused key gives an inactive handle and fills in the
 * error.
 */
#include "platform/VTError.h"
#include "platform/VTKeyValueObservation.h"

#include "BindingFixtures.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

TEST(VTKeyValueObservation, ReportsTheNewValueOfEveryChangeUntilStopped)
{
    CountingModel model;
    model.setTitle("Before");
    QStringList seen;
    // InitialAndChanges reports the current value as well, which is how "Before" gets into the
    // list although it was set earlier.
    VTKeyValueObservation observation = VTKeyValueObservation::observe(
        &model, "title", [&](const QVariant &value) { seen << value.toString(); },
        VTKeyValueObservation::Delivery::InitialAndChanges);
    ASSERT_TRUE(observation.isActive());
    model.setTitle("After");
    model.setTitle("After"); // announced again, reported again
    observation.stop();
    model.setTitle("Unseen");
    EXPECT_EQ(seen, (QStringList{"Before", "After", "After"}));

    {
        VTKeyValueObservation scoped = VTKeyValueObservation::observe(
            &model, "title", [&](const QVariant &value) { seen << value.toString(); });
    }
    model.setTitle("Also unseen");
    EXPECT_EQ(seen.size(), 3);
}

TEST(VTKeyValueObservation, EndsWithTheObservedObject)
{
    auto model = std::make_unique<CountingModel>();
    int calls = 0;
    // Without a delivery argument the value at the start is not reported, so the single call
    // counted below is setZoom(2); destroying the model adds none.
    VTKeyValueObservation observation =
        VTKeyValueObservation::observe(model.get(), "zoom", [&](const QVariant &) { ++calls; });
    model->setZoom(2);
    model.reset();
    EXPECT_FALSE(observation.isActive());
    EXPECT_EQ(calls, 1);
}

TEST(VTKeyValueObservation, RefusesKeysThatCannotBeObserved)
{
    CountingModel model;
    struct Case
    {
        const char *key;
        qint64 code;
    };
    // The first key does not exist on the model; the second does, but cannot be observed, and has
    // its own code.
    const Case cases[] = {{"noSuchKey", VTUnknownKeyError}, {"unannounced", VTKeyNotObservableError}};
    for (const Case &c : cases) {
        VTError error;
        VTKeyValueObservation observation =
            VTKeyValueObservation::observe(&model, c.key, [](const QVariant &) {}, {}, &error);
        EXPECT_FALSE(observation.isActive()) << c.key;
        EXPECT_EQ(error.domain(), VTKeyValueCodingErrorDomain) << c.key;
        EXPECT_EQ(error.code(), c.code) << c.key;
        EXPECT_TRUE(error.localizedDescription().contains(c.key)) << c.key;
    }
}
