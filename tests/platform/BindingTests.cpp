/*
 * Checks VTBinding::bind, which ties a property of one object to a property of another: it copies
 * the observed value at once and then follows the change signals, one way or both. The tests pair
 * a CountingView with a CountingModel, or models with models, and after each step compare the
 * values and the setter counters. The counters matter because the model announces every set, even
 * of an equal value, so an echo shows up as an extra count where the values alone would look
 * right.
 */
#include "platform/VTBinding.h"
#include "platform/VTError.h"
#include "platform/VTValue.h"

#include "BindingFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two-way has to be asked for: the tests that bind without options expect nothing to be carried
// back.
const VTBindingOptions TwoWay{.direction = VTBindingOptions::TwoWay};

// The zoom as a view shows it: "150%" for 1.5.
const VTBindingOptions PercentTwoWay{
    .direction = VTBindingOptions::TwoWay,
    .transform = [](const QVariant &zoom) { return QVariant(QString::number(zoom.toDouble() * 100) + "%"); },
    .reverseTransform = [](const QVariant &text) { return QVariant(text.toString().chopped(1).toDouble() / 100); },
};

} // namespace

TEST(VTBinding, BoundObjectTakesTheObservedValueWhenBound)
{
    CountingModel model;
    model.setTitle("Lake");
    CountingView view;
    // The bound object comes first and the observed one second, so the first copy runs from model
    // to view even when the binding is two-way.
    ASSERT_TRUE(VTBinding::bind(&view, "text", &model, "title", TwoWay));
    EXPECT_EQ(view.text(), "Lake");
    EXPECT_EQ(view.textSets, 1);
    EXPECT_EQ(model.titleSets, 1); // only the set above: binding did not write the model

    // Already equal: binding runs no setter at all.
    CountingView same;
    // This direct call makes the count 1. setText counts before it compares, so a bind that wrote
    // the equal text would make it 2.
    same.setText("Lake");
    ASSERT_TRUE(VTBinding::bind(&same, "text", &model, "title", TwoWay));
    EXPECT_EQ(same.textSets, 1);
    EXPECT_EQ(model.titleSets, 1);
}

TEST(VTBinding, TwoWayEditOnEitherSideSetsTheOtherExactlyOnce)
{
    CountingModel model;
    CountingView view;
    // Both texts are still empty here, so binding sets nothing and both counters start the edits
    // at 0.
    ASSERT_TRUE(VTBinding::bind(&view, "text", &model, "title", TwoWay));

    // The edit runs setTitle, which announces although the view already holds that text. Carrying
    // this back would raise textSets to 2, even though setText then ignores the equal value.
    view.setText("Edited in the view");
    EXPECT_EQ(model.title(), "Edited in the view");
    EXPECT_EQ(model.titleSets, 1);
    EXPECT_EQ(view.textSets, 1); // the model's announcement did not come back

    // The same loop entered from the model: setText announces a real change, and sending that back
    // would make titleSets 3.
    model.setTitle("Set by undo");
    EXPECT_EQ(view.text(), "Set by undo");
    EXPECT_EQ(view.textSets, 2);
    EXPECT_EQ(model.titleSets, 2); // the view's announcement did not go back
}

TEST(VTBinding, OneWayCarriesOnlyObservedChanges)
{
    CountingModel model;
    CountingView view;
    ASSERT_TRUE(VTBinding::bind(&view, "label", &model, "title")); // a key without NOTIFY can be bound one-way
    ASSERT_TRUE(VTBinding::bind(&view, "text", &model, "title"));
    model.setTitle("From the model");
    EXPECT_EQ(view.label(), "From the model");
    EXPECT_EQ(view.text(), "From the model");
    // The two sides now differ, and a one-way binding leaves them so until the model next
    // announces a change.
    view.setText("Typed");
    EXPECT_EQ(model.title(), "From the model");
    EXPECT_EQ(model.titleSets, 1);
}

TEST(VTBinding, ViewShowsWhatTheModelStoredWhenTheModelNormalisesInput)
{
    CountingModel model;
    CountingView view;
    model.setZoom(2);
    ASSERT_TRUE(VTBinding::bind(&view, "zoom", &model, "zoom", TwoWay));

    // The view holds 0 and announces it, the model stores 1.0 and announces in turn. That answer
    // differs from what the view sent, so it must reach the view; dropping every answer as an echo
    // would leave the view at 0.
    view.setZoom(0); // the model keeps 1.0 for 0
    EXPECT_EQ(model.zoom(), 1.0);
    EXPECT_EQ(model.zoomSets, 2); // the set above and the one from the view
    EXPECT_EQ(view.zoom(), 1.0);
}

TEST(VTBinding, TransformsBothWays)
{
    CountingModel model;
    model.setZoom(1.5);
    CountingView view;
    ASSERT_TRUE(VTBinding::bind(&view, "text", &model, "zoom", PercentTwoWay));
    EXPECT_EQ(view.text(), "150%");

    // "50%" loses its last character and becomes 0.5, which transforms back to "50%". The view
    // already shows that, so nothing is written to it.
    view.setText("50%");
    EXPECT_EQ(model.zoom(), 0.5);
    EXPECT_EQ(model.zoomSets, 2);
    EXPECT_EQ(view.textSets, 2); // the bind and the edit; the model's answer did not come back

    // "0%" gives 0, the model stores 1.0, and that comes back as "100%". The view's count goes
    // from 2 to 3 for the edit and to 4 for the correction.
    view.setText("0%");
    EXPECT_EQ(model.zoom(), 1.0);
    EXPECT_EQ(view.text(), "100%");
    EXPECT_EQ(model.zoomSets, 3);
    EXPECT_EQ(view.textSets, 4); // the edit and the stored value shown once
}

TEST(VTBinding, NullObjectReachesATypedPropertyAsNoValue)
{
    CountingModel model;
    model.setValue(QStringLiteral("Kept"));
    CountingView view;
    ASSERT_TRUE(VTBinding::bind(&view, "text", &model, "value"));
    EXPECT_EQ(view.text(), "Kept");
    // The null value has to arrive as an empty text, neither leaving "Kept" in place nor showing
    // some text for null.
    model.setValue(VTValue::null());
    EXPECT_EQ(view.text(), QString());
}

TEST(VTBinding, UnbindAndRebindStopOrReplacePropagation)
{
    CountingModel model;
    CountingView view;
    ASSERT_TRUE(VTBinding::bind(&view, "text", &model, "title", TwoWay));
    // A binding is identified by the bound object and its key. If the first one stayed alive
    // beside this one, the edit below would set the title twice.
    ASSERT_TRUE(VTBinding::bind(&view, "text", &model, "title", TwoWay)); // replaces, does not add
    view.setText("Once");
    EXPECT_EQ(model.titleSets, 1);

    VTBinding::unbind(&view, "text");
    EXPECT_FALSE(VTBinding::isBound(&view, "text"));
    // Both directions must be cut. The final count of 2 is "Once" plus the direct set that
    // follows.
    view.setText("Not carried");
    model.setTitle("Not shown");
    EXPECT_EQ(model.title(), "Not shown");
    EXPECT_EQ(view.text(), "Not carried");
    EXPECT_EQ(model.titleSets, 2);
}

TEST(VTBinding, EndsWhenEitherSideIsDestroyed)
{
    auto model = std::make_unique<CountingModel>();
    auto view = std::make_unique<CountingView>();
    ASSERT_TRUE(VTBinding::bind(view.get(), "text", model.get(), "title", TwoWay));
    // The bound side goes first. A connection that outlived it would make the next setTitle write
    // to a deleted view.
    view.reset();
    model->setTitle("Nobody listens");
    EXPECT_EQ(model->titleSets, 1);

    view = std::make_unique<CountingView>();
    ASSERT_TRUE(VTBinding::bind(view.get(), "text", model.get(), "title", TwoWay));
    // Now the observed side goes first, and the surviving view must also report the key as
    // unbound.
    model.reset();
    EXPECT_FALSE(VTBinding::isBound(view.get(), "text"));
    view->setText("Nowhere to go");
    EXPECT_EQ(view->text(), "Nowhere to go");
}

TEST(VTBinding, ChainsAndFanOutReachEveryObjectOnce)
{
    // A theme's setting feeds the document's copy, which feeds a view; a second view edits the
    // document's copy directly.
    CountingModel theme, document;
    CountingView shown, edited;
    // The document is the bound object here and the observed one in the next two bindings, so its
    // own announcement has to carry the theme's value on.
    ASSERT_TRUE(VTBinding::bind(&document, "title", &theme, "title"));
    ASSERT_TRUE(VTBinding::bind(&shown, "text", &document, "title"));
    ASSERT_TRUE(VTBinding::bind(&edited, "text", &document, "title", TwoWay));

    theme.setTitle("From the theme");
    EXPECT_EQ(shown.text(), "From the theme");
    EXPECT_EQ(edited.text(), "From the theme");
    EXPECT_EQ(document.titleSets, 1);

    // The edit sets the document once, and the document then updates the other view. The editing
    // view stays at 2 sets, the theme's text and its own edit, and the theme is untouched because
    // its binding is one-way.
    edited.setText("From the second view");
    EXPECT_EQ(document.titleSets, 2);
    EXPECT_EQ(shown.text(), "From the second view");
    EXPECT_EQ(shown.textSets, 2);
    EXPECT_EQ(edited.textSets, 2);
    EXPECT_EQ(theme.title(), "From the theme");
}

TEST(VTBinding, OneWayBindingsInBothDirectionsDoNotEcho)
{
    // An item bound to its image and the image bound back to the item, item first.
    CountingModel image, item;
    image.setTitle("Image title");
    ASSERT_TRUE(VTBinding::bind(&item, "title", &image, "title"));
    // Two separate bindings now form a loop between setters that announce every call, so copying
    // without a check would not end. The titles are already equal, so this bind leaves the image's
    // count at 1.
    ASSERT_TRUE(VTBinding::bind(&image, "title", &item, "title"));
    EXPECT_EQ(item.title(), "Image title");
    EXPECT_EQ(image.titleSets, 1);

    item.setTitle("Edited item");
    EXPECT_EQ(image.title(), "Edited item");
    EXPECT_EQ(image.titleSets, 2);
    EXPECT_EQ(item.titleSets, 2);

    image.setTitle("Undone");
    EXPECT_EQ(item.title(), "Undone");
    EXPECT_EQ(item.titleSets, 3);
    EXPECT_EQ(image.titleSets, 3);
}

TEST(VTBinding, RefusesBindingsThatCannotWork)
{
    CountingModel model;
    CountingView view;
    struct Case
    {
        const char *what;
        const char *binding;
        const char *keyPath;
        VTBindingOptions options;
        qint64 code;
    };
    // What a binding needs depends on its direction. The observed key must announce changes even
    // one-way, while a writable observed key, an announcing bound key and a reverse transform are
    // demanded for two-way.
    const Case cases[] = {
        {"unknown bound key", "noSuchKey", "title", {}, VTUnknownKeyError},
        {"unknown observed key", "text", "noSuchKey", {}, VTUnknownKeyError},
        {"observed key announces nothing", "text", "unannounced", {}, VTKeyNotObservableError},
        {"bound key announces nothing, two-way", "label", "title", TwoWay, VTKeyNotObservableError},
        {"read-only observed key, two-way", "text", "imageCount", TwoWay, VTKeyNotWritableError},
        {"transform without reverse, two-way", "text", "zoom",
         {.direction = VTBindingOptions::TwoWay, .transform = PercentTwoWay.transform}, VTInvalidBindingError},
    };
    for (const Case &c : cases) {
        VTError error;
        EXPECT_FALSE(VTBinding::bind(&view, c.binding, &model, c.keyPath, c.options, &error)) << c.what;
        EXPECT_EQ(error.domain(), VTKeyValueCodingErrorDomain) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what;
        // A refused binding must leave nothing half registered under the bound key.
        EXPECT_FALSE(VTBinding::isBound(&view, c.binding)) << c.what;
    }
    // The cases share one view, so a count of 0 shows that no refused binding copied even the
    // first value.
    EXPECT_EQ(view.textSets, 0);
}
