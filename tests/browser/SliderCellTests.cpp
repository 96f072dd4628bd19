/*
 * Checks the value bubble of a slider in two parts: the text it formats, and when a drag creates
 * and removes it. The second test imitates a drag by holding the slider down, moving its position
 * and letting go, first with the bubble off and then with it on.
 */
#include "browser/VTInfoBubbleView.h"
#include "browser/VTSliderCell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>

namespace {

TEST(SliderCellTest, TheBubbleCutsItsValueOffAtTheDecimalsItShows)
{
    struct Case {
        double value;
        int decimals;
        bool percent;
        const char *shown;
    };
    // As a percentage 1.257 is 125.7: rounding would show 126%, and rounding down would turn
    // -125.7 into -126%. Cutting off the decimals gives 125 and -125.
    const Case cases[] = {
        {1.257, 0, true, "125%"}, // never more than the value
        {2.0, 0, true, "200%"},
        {1.15, 0, true, "115%"},  // 1.15 is stored as 1.1499...; it still reads 115
        {5.0, 0, true, "500%"},
        {1.257, 1, false, "1.2"},
        {1.257, 2, false, "1.25"},
        {-1.257, 0, true, "-125%"}, // towards zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTInfoBubbleView::formatValue(c.value, c.decimals, c.percent, QLocale::c()), QLatin1String(c.shown))
            << c.value << " " << c.decimals;
    // The user's own number format.
    EXPECT_EQ(VTInfoBubbleView::formatValue(1.257, 1, false, QLocale(QLocale::German)), QStringLiteral("1,2"));
}

TEST(SliderCellTest, ADragShowsTheBubbleBelowTheKnobOnlyWhenAskedTo)
{
    QWidget window;
    window.resize(300, 120);
    auto *slider = new VTSliderCell(&window);
    slider->setGeometry(20, 20, 116, 20);
    slider->setFloatRange(1.0, 5.0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    slider->setSliderDown(true);
    slider->setSliderPosition(300);
    EXPECT_EQ(slider->infoPopover(), nullptr) << "no bubble unless the slider asks for one";
    slider->setSliderDown(false);

    slider->setShouldDisplayInfoPopover(true);
    slider->setPopoverValueIsPercentage(true);
    slider->setSliderDown(true);
    slider->setSliderPosition(200);
    VTInfoBubbleView *bubble = slider->infoPopover();
    ASSERT_NE(bubble, nullptr);
    // Qt clips a child to its parent, so a bubble 30 high would not fit inside the slider, which
    // is 20 high; the window has to be its parent.
    EXPECT_EQ(bubble->parentWidget(), &window);
    EXPECT_EQ(bubble->size(), QSize(60, 30));
    EXPECT_GE(bubble->y(), slider->geometry().top());
    EXPECT_TRUE(bubble->isVisible());
    slider->setSliderDown(false);
    // Letting go takes the bubble away, so the pointer fetched during the drag must not be used
    // from here on.
    EXPECT_EQ(slider->infoPopover(), nullptr);
}

} // namespace
