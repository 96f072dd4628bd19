/*
 * Checks the CSS text the toolkit writes, character by character, from single values up to whole
 * rules. The utilities turn units, colours, angles and paths into value strings; a property joins
 * its name and value as "name: value;"; a style rule puts each property on a tabbed line between
 * its selector and braces. A change to a number or colour format therefore shows up in the
 * property and rule tests too. The tests share two constant colours, and one of them changes the
 * default locale for its duration.
 */
#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTCSSStyleRule.h"
#include "themehost/html/VTCSSUtilities.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

const QColor black(0, 0, 0);
// Three different channels, so swapped ones would show; the 1 must be padded to "01" in hex.
const QColor orange(255, 128, 1);

} // namespace

TEST(VTCSSUtilities, NamesUnitsStylesAndProperties)
{
    const std::pair<VTCSSUnit, const char *> units[] = {
        {VTCSSUnitNone, ""}, {VTCSSUnitIn, "in"}, {VTCSSUnitCm, "cm"}, {VTCSSUnitMm, "mm"}, {VTCSSUnitPt, "pt"},
        {VTCSSUnitPc, "pc"}, {VTCSSUnitPx, "px"},  {VTCSSUnitEm, "em"}, {VTCSSUnitEx, "ex"}, {VTCSSUnitPercent, "%"},
    };
    for (const auto &[unit, name] : units)
        EXPECT_EQ(VTCSSUtilities::cssFromUnit(unit), name);
    EXPECT_EQ(VTCSSUtilities::cssFromBorderStyle(VTCSSBorderStyleNone), "none");
    EXPECT_EQ(VTCSSUtilities::cssFromBorderStyle(VTCSSBorderStyleOutset), "outset");
    EXPECT_EQ(VTCSSProperty::cssFromPropertyType(VTCSSPropertyTypeBorder), "border");
    EXPECT_EQ(VTCSSProperty::cssFromPropertyType(VTCSSPropertyTypeTextAlign), "text-align");
    EXPECT_EQ(VTCSSProperty::cssFromPropertyType(VTCSSPropertyTypeMsBoxShadow), "-ms-box-shadow");
}

TEST(VTCSSUtilities, WritesColours)
{
    struct Case { QColor colour; float alpha; const char *hex, *rgba, *ie; };
    // Half intensity is 127.5 of 255 and is expected cut to 127, which is 7f. The hue-based red
    // must come out through its RGB channels. In the last row the colour's own alpha of 0 makes
    // both hex forms white, while the rgba() form keeps the channels and takes its alpha from the
    // argument.
    const Case cases[] = {
        {black, 1.0f, "#000000", "rgba(0,0,0,1.00)", "#000000"},
        {orange, 0.5f, "#ff8001", "rgba(255,128,1,0.50)", "#50ff8001"},
        {QColor(16, 32, 48), 0.29f, "#102030", "rgba(16,32,48,0.29)", "#29102030"},
        {QColor(1, 2, 3), 0.05f, "#010203", "rgba(1,2,3,0.05)", "#05010203"},
        {QColor::fromRgbF(0.5f, 0.5f, 0.5f), 0.0f, "#7f7f7f", "rgba(127,127,127,0.00)", "#007f7f7f"},
        {QColor::fromHsv(0, 255, 255), 1.0f, "#ff0000", "rgba(255,0,0,1.00)", "#ff0000"},
        {QColor(10, 20, 30, 0), 1.0f, "#ffffff", "rgba(10,20,30,1.00)", "#ffffff"}, // fully transparent
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VTCSSUtilities::hexRGBStringFromColour(c.colour), c.hex) << c.hex;
        EXPECT_EQ(VTCSSUtilities::RGBAStringFromColour(c.colour, c.alpha), c.rgba) << c.rgba;
        // At full alpha this equals the plain hex form. Below it, two digits of hundredths come
        // before the colour: 0.05 gives 05 and 0.29 gives 29.
        EXPECT_EQ(VTCSSUtilities::IEARGBColourStringForColour(c.colour, c.alpha), c.ie) << c.ie;
    }
}

// German writes a decimal comma and groups thousands with a dot, so a number formatted with the
// user's locale would give "0,50", which CSS cannot read.
TEST(VTCSSUtilities, NumbersIgnoreTheUserLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(VTCSSUtilities::RGBAStringFromColour(black, 0.5f), "rgba(0,0,0,0.50)");
    EXPECT_EQ(VTCSSProperty::opacityPropertyWithOpacity(0.25f).css(), "opacity: 0.25;");
    // Two decimals and no thousands separator here, while the margin below keeps its one decimal.
    EXPECT_EQ(VTCSSProperty::propertyOfTypeWithFloat(VTCSSPropertyTypeWidth, 1234.5, VTCSSUnitEm).value(), "1234.50em");
    EXPECT_EQ(VTCSSProperty::marginPropertyWithValue(1.5, VTCSSUnitEm).value(), "1.5em");
    // Reached even after a mismatch, because the checks above are EXPECT and not ASSERT; a test
    // run later would otherwise inherit German.
    QLocale::setDefault(saved);
}

// Angles run clockwise from straight up, and y grows downwards as on a page: x is offset *
// sin(angle) and y is -offset * cos(angle). At 45 degrees an offset of 10 gives 7.07 and -7.07,
// written as 7px and -7px.
TEST(VTCSSUtilities, ShadowOffsetsPointByAngle)
{
    struct Case { qint64 offset, angle; qint64 x, y; };
    const Case cases[] = {{10, 0, 0, -10}, {10, 90, 10, 0}, {10, 180, 0, 10}, {10, 45, 7, -7}, {10, -90, -10, 0}};
    for (const Case &c : cases) {
        const QSizeF xy = VTCSSUtilities::cssShadowOffsetFromOffset(c.offset, c.angle);
        // The tolerance accepts the offset rounded or not; the string below must hold whole
        // pixels, with zero written as "0px" and not "-0px".
        EXPECT_NEAR(xy.width(), double(c.x), 0.75) << c.angle;
        EXPECT_NEAR(xy.height(), double(c.y), 0.75) << c.angle;
        EXPECT_EQ(VTCSSProperty::boxShadowPropertyWithOffset(c.offset, c.angle, 5, black).value(),
                  QStringLiteral("%1px %2px 5px #000000").arg(c.x).arg(c.y))
            << c.angle;
    }
}

TEST(VTCSSUtilities, URLValuesCannotEscapeTheirQuotes)
{
    // Percent escapes pass through unchanged; quotes and backslashes get a backslash. A newline
    // becomes the hex escape \a, and its closing space is needed: without it the "b" that follows
    // is a hex digit and would be read as part of the escape. Escaping "<" as \3c keeps "</style>"
    // from ending a style element the CSS is embedded in.
    const std::pair<QString, QString> cases[] = {
        {"image/a%20b.jpg", R"(url("image/a%20b.jpg"))"},
        {R"(x"); color: red; (")", R"(url("x\"); color: red; (\""))"},
        {"a\\b", R"(url("a\\b"))"},
        {"a\nb</style>", "url(\"a\\a b\\3c /style>\")"},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(VTCSSUtilities::cssURLFromPath(path), expected) << path.toStdString();
    EXPECT_EQ(VTCSSProperty::backgroundImagePropertyWithPath("theme/bg.png").css(),
              "background-image: url(\"theme/bg.png\");");
}

TEST(VTCSSProperty, FactoriesWriteTheirValues)
{
    // Unrelated to any font class: the factory needs only a cssFontFamily() method.
    struct FakeFont { QString cssFontFamily() const { return "'Open Sans', sans-serif"; } };
    // A colour given without an alpha is written in hex, one with an alpha as rgba(). The double
    // nearest 2.005 lies just below it, so two decimals give 2.00. Offset 10 at 45 degrees gives
    // the same 7px -7px as in the angle test.
    const std::pair<VTCSSProperty, const char *> cases[] = {
        {VTCSSProperty::propertyOfType(VTCSSPropertyTypeColor, orange), "color: #ff8001;"},
        {VTCSSProperty::propertyOfType(VTCSSPropertyTypeColor, orange, 0.25f), "color: rgba(255,128,1,0.25);"},
        {VTCSSProperty::propertyOfType(VTCSSPropertyTypeTop, qint64(-3), VTCSSUnitPercent), "top: -3%;"},
        {VTCSSProperty::propertyOfTypeWithFloat(VTCSSPropertyTypeWidth, 2.005, VTCSSUnitNone), "width: 2.00;"},
        {VTCSSProperty::borderPropertyWithColour(black, 2, VTCSSBorderStyleDashed), "border: 2px dashed #000000;"},
        {VTCSSProperty::borderPropertyWithColour(black, 0.75f, 1, VTCSSBorderStyleSolid),
         "border: 1px solid rgba(0,0,0,0.75);"},
        {VTCSSProperty::borderRadiusPropertyWithRadius(6), "border-radius: 6px;"},
        {VTCSSProperty::borderRadiusPropertyWithRadius(1, VTCSSUnitEm), "border-radius: 1em;"},
        {VTCSSProperty::borderColourPropertyWithColour(orange), "border-color: #ff8001;"},
        {VTCSSProperty::boxShadowPropertyWithXOffset(1, -2, 3, black), "box-shadow: 1px -2px 3px #000000;"},
        {VTCSSProperty::boxShadowPropertyWithXOffset(1, 2, 3, black, 0.5f), "box-shadow: 1px 2px 3px rgba(0,0,0,0.50);"},
        {VTCSSProperty::boxShadowPropertyWithOffset(10, 45, 4, black, 0.5f), "box-shadow: 7px -7px 4px rgba(0,0,0,0.50);"},
        {VTCSSProperty::marginPropertyWithYValue(0, VTCSSUnitNone, "auto", VTCSSUnitNone), "margin: 0 auto;"},
        {VTCSSProperty::marginPropertyWithTopValue(1, VTCSSUnitPx, 2, VTCSSUnitEm, 3, VTCSSUnitPx), "margin: 1px 2em 3px;"},
        {VTCSSProperty::marginPropertyWithTopValue(1, VTCSSUnitPx, 2, VTCSSUnitPx, 3, VTCSSUnitPx, 4, VTCSSUnitPercent),
         "margin: 1px 2px 3px 4%;"},
        {VTCSSProperty::colourPropertyWithColour(black), "color: #000000;"},
        {VTCSSProperty::backgroundColourPropertyWithColour(orange), "background-color: #ff8001;"},
        {VTCSSProperty::backgroundPropertyWithColour(orange, 0.1f), "background: rgba(255,128,1,0.10);"},
        {VTCSSProperty::fontFamilyPropertyWithFont(FakeFont()), "font-family: 'Open Sans', sans-serif;"},
        {VTCSSProperty::fontSizePropertyWithSize(14), "font-size: 14px;"},
    };
    for (const auto &[property, css] : cases)
        EXPECT_EQ(property.css(), css);
}

TEST(VTCSSStyleRule, WritesRulesWithVendorVariantsAndFallbacks)
{
    VTCSSStyleRule empty = VTCSSStyleRule::styleRuleWithSelector("#g");
    // A rule without properties keeps an empty line between its braces.
    EXPECT_EQ(empty.cssStyleRule(), "#g {\n\n}");

    VTCSSStyleRule shadow(".thumb");
    shadow.addCSSProperty("position", "absolute");
    // The last argument asks for the vendor variants. They come before the standard name, so a
    // browser that knows both uses the standard one, the later declaration winning.
    shadow.addCSSBoxShadowProperty(10, 90, 5, black, true);
    EXPECT_EQ(shadow.cssStyleRule(), ".thumb {\n\tposition: absolute;\n"
                                     "\t-moz-box-shadow: 10px 0px 5px #000000;\n"
                                     "\t-webkit-box-shadow: 10px 0px 5px #000000;\n"
                                     "\t-o-box-shadow: 10px 0px 5px #000000;\n"
                                     "\t-ms-box-shadow: 10px 0px 5px #000000;\n"
                                     "\tbox-shadow: 10px 0px 5px #000000;\n}");

    VTCSSStyleRule translucent(".t");
    translucent.addCSSBoxShadowProperty(2, 180, 1, black, 0.5f, false);
    // The declaration is the body of the rule alone, without selector and braces.
    EXPECT_EQ(translucent.cssStyleDeclaration(), "\tbox-shadow: 0px 2px 1px rgba(0,0,0,0.50);");

    VTCSSStyleRule background(".b");
    // Old Internet Explorer drops the rgba() line it cannot read and keeps the transparent
    // background with the gradient filter, both ends of which have the same colour. The zoom gives
    // the element the layout that filters there need. Browsers that read rgba() take the last
    // line, so it must stay last.
    background.addCSSBackgroundProperty(orange, 0.5f, true);
    EXPECT_EQ(background.cssStyleDeclaration(),
              "\tbackground: transparent;\n"
              "\tfilter: progid:DXImageTransform.Microsoft.gradient(startColorstr=#50ff8001,endColorstr=#50ff8001);;\n"
              "\tzoom: 1;\n"
              "\tbackground: rgba(255,128,1,0.50);");
    VTCSSStyleRule plain(".b");
    plain.addCSSBackgroundProperty(orange, 0.5f, false);
    EXPECT_EQ(plain.cssStyleDeclaration(), "\tbackground: rgba(255,128,1,0.50);");
}

TEST(VTCSSStyleRule, BorderRadiusUsesTheShortestForm)
{
    // Corners run clockwise from the top left. In CSS an omitted bottom right copies the top left,
    // and an omitted bottom left copies the top right: 4, 8, 4, 8 shrinks to "4px 8px", and 4, 8,
    // 2, 8 needs a third value for the bottom right.
    struct Case { quint64 tl, tr, br, bl; const char *value; };
    const Case cases[] = {
        {4, 4, 4, 4, "4px"},         {4, 8, 4, 8, "4px 8px"},         {4, 8, 2, 8, "4px 8px 2px"},
        {4, 4, 2, 4, "4px 4px 2px 4px"}, {1, 2, 3, 4, "1px 2px 3px 4px"}, {4, 8, 8, 8, "4px 8px 8px 8px"},
    };
    for (const Case &c : cases) {
        VTCSSStyleRule rule(".r");
        rule.addCSSBorderRadiusPropertyWithTopLeft(c.tl, c.tr, c.br, c.bl, false);
        EXPECT_EQ(rule.cssStyleDeclaration(), QStringLiteral("\tborder-radius: %1;").arg(c.value)) << c.value;
    }

    VTCSSStyleRule units(".r"); // equal radii in different units are different corners
    // Opposite corners match in number and unit, which leaves two values; comparing numbers alone
    // would give a single "4px".
    units.addCSSBorderRadiusPropertyWithTopLeft(4, VTCSSUnitPx, 4, VTCSSUnitEm, 4, VTCSSUnitPx, 4, VTCSSUnitEm, false);
    EXPECT_EQ(units.cssStyleDeclaration(), "\tborder-radius: 4px 4em;");

    VTCSSStyleRule prefixed(".r");
    prefixed.addCSSBorderRadiusProperty(50, VTCSSUnitPercent, true);
    EXPECT_EQ(prefixed.cssStyleDeclaration(), "\t-moz-border-radius: 50%;\n\t-webkit-border-radius: 50%;\n"
                                              "\t-o-border-radius: 50%;\n\t-ms-border-radius: 50%;\n"
                                              "\tborder-radius: 50%;");
}
