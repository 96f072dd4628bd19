#include "themehost/html/VTSpecialNumberFormatter.h"

#include <gtest/gtest.h>

namespace {

VTSpecialNumberFormatter formatter(const QStringList &units, std::optional<double> minimum = std::nullopt,
                                   std::optional<double> maximum = std::nullopt, bool allowsFloats = true)
{
    VTSpecialNumberFormatter f;
    f.setLocale(QLocale::c());
    f.setMaximumFractionDigits(2);
    f.setPermittedUnits(units);
    f.setMinimum(minimum);
    f.setMaximum(maximum);
    f.setAllowsFloats(allowsFloats);
    return f;
}

const QStringList pxEm{"px", "em"};

} // namespace

TEST(VTSpecialNumberFormatter, ParsesTypedTextAndExplainsFailures)
{
    struct Case {
        const char *text;
        VTSpecialNumberFormatter formatter;
        bool ok;
        double value;
        QString message;
        QString unitAfter;
    };
    const QString invalid = "Invalid value.";
    const Case cases[] = {
        {"12 EM", formatter(pxEm), true, 12, {}, "em"},
        {"  7px\n", formatter(pxEm), true, 7, {}, "px"},
        {"7", formatter(pxEm), true, 7, {}, "px"}, // no unit typed: the current one stays
        {"1.5em", formatter(pxEm), true, 1.5, {}, "em"},
        {".5", formatter(pxEm), true, 5, {}, "px"}, // a leading point is cut like any non-digit
        {"-5", formatter({}), true, 5, {}, ""},     // so is a sign
        {"12em", formatter({"em"}), true, 12, {}, "em"},
        {"0", formatter({}, 1, 30, false), false, 0, "The value is less than the allowed minimum \"1\".", ""},
        {"31", formatter({}, 1, 30, false), false, 0, "The value is greater than the allowed maximum \"30\".", ""},
        {"0px", formatter(pxEm, 1), false, 0, "The value is less than the allowed minimum \"1px\".", "px"},
        {"1.5", formatter({}, 1, 30, false), false, 0, invalid, ""},
        {"", formatter(pxEm), false, 0, invalid, "px"},
        {"em", formatter(pxEm), false, 0, invalid, "px"},
        {"1x2", formatter({}), false, 0, invalid, ""},
        // A comma reads as the decimal point too, unless it may stand for thousands.
        {"0,25", formatter({}), true, 0.25, {}, ""},
        {"1,000", formatter({}), false, 0, "Write the number with \".\" as its decimal point and without thousands "
                                           "separators.", ""},
    };
    for (const Case &c : cases) {
        for (bool wantsMessage : {false, true}) {
            VTSpecialNumberFormatter f = c.formatter;
            QVariant value;
            QString message;
            const bool ok = f.getObjectValue(&value, c.text, wantsMessage ? &message : nullptr);
            EXPECT_EQ(ok, c.ok) << c.text;
            if (c.ok) {
                EXPECT_EQ(value.toDouble(), c.value) << c.text;
            }
            EXPECT_EQ(message, wantsMessage ? c.message : QString()) << c.text;
            EXPECT_EQ(f.currentUnit(), c.unitAfter) << c.text;
        }
    }
}

TEST(VTSpecialNumberFormatter, FormatsWithTheCurrentUnit)
{
    VTSpecialNumberFormatter f = formatter(pxEm);
    QVariant value;
    ASSERT_TRUE(f.getObjectValue(&value, "12 EM", nullptr));
    EXPECT_EQ(f.stringForObjectValue(value), "12em");
    EXPECT_EQ(f.stringForObjectValue(2.5f), "2.5em");
    EXPECT_EQ(f.stringForObjectValue(1234567), "1234567em");
    EXPECT_EQ(f.stringForObjectValue(QStringLiteral("auto")), "autoem");
    EXPECT_EQ(f.stringForObjectValue(QVariant()), std::nullopt);
    EXPECT_EQ(f.stringForObjectValue(QVariantList{1}), std::nullopt);

    f.setCurrentUnit("pt"); // not permitted: back to the first unit
    EXPECT_EQ(f.currentUnit(), "px");
    EXPECT_EQ(f.getUnitsFromString("3 PX"), "px");
    EXPECT_EQ(f.getUnitsString("3"), "px");

    VTSpecialNumberFormatter plain;
    plain.setLocale(QLocale::c());
    plain.setCurrentUnit("px");
    EXPECT_EQ(plain.currentUnit(), "");
    EXPECT_EQ(plain.stringForObjectValue(2.4), "2"); // no fraction digits unless asked for
}

TEST(VTSpecialNumberFormatter, UsesItsOwnLocaleAndKeepsLimitsOffTheWorkCopy)
{
    VTSpecialNumberFormatter f = formatter(pxEm, 1, 30);
    f.setLocale(QLocale(QLocale::German, QLocale::Germany));
    QVariant value;
    ASSERT_TRUE(f.getObjectValue(&value, "2,5px", nullptr));
    EXPECT_EQ(value.toDouble(), 2.5);
    EXPECT_EQ(f.stringForObjectValue(value), "2,5px");

    EXPECT_EQ(f.getUnconstrainedValue("100"), 100.0);
    EXPECT_EQ(f.getWorkFormatter().minimum(), std::nullopt);
    EXPECT_EQ(f.getWorkFormatter().locale(), f.locale());
    EXPECT_EQ(f.minimum(), 1.0);
}

// Under a locale that writes "0,25", where fractions are allowed, a point is read as the decimal
// point as well, unless three digits follow it ("1.000" may be meant as a thousand); a whole-number
// field reads neither.
TEST(VTSpecialNumberFormatter, ReadsEitherDecimalSeparatorWhereFractionsAreAllowed)
{
    const QString separator =
        "Write the number with \",\" as its decimal point and without thousands separators.";
    const QString invalid = "Invalid value.";
    const struct {
        const char *text;
        bool allowsFloats;
        std::optional<double> value;
        QString message;
    } cases[] = {
        {"0,25", true, 0.25, {}},      {"0.25", true, 0.25, {}},   {"12.5px", true, 12.5, {}},
        {"7", true, 7, {}},            {"1.000", true, {}, separator}, {"1.2.3", true, {}, separator},
        {"1.5", false, {}, invalid},   {"1.000", false, {}, invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.allowsFloats ? " fractions" : " whole"));
        VTSpecialNumberFormatter f = formatter(pxEm, std::nullopt, std::nullopt, c.allowsFloats);
        f.setLocale(QLocale(QLocale::German, QLocale::Germany));
        QVariant value;
        QString message;
        EXPECT_EQ(f.getObjectValue(&value, c.text, &message), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(value.toDouble(), *c.value);
        }
        EXPECT_EQ(message, c.message);
    }
}
