/*
 * Checks the formatter that turns typed text such as "12 EM" into a number plus a unit, and a
 * number back into text. Reading has a lasting effect: getObjectValue stores the unit it found as
 * the current one, and stringForObjectValue later appends it. The tests therefore either copy a
 * formatter for each reading or rely on the order of their calls. Permitted units, limits, locale
 * and whole-number mode are set beforehand and decide whether a text is accepted and how a refusal
 * is worded.
 */
#include "themehost/html/VTSpecialNumberFormatter.h"

#include <gtest/gtest.h>

namespace {

// An empty unit list makes a formatter for bare numbers, and an absent limit leaves that side
// open. The C locale is a fixed starting point that tests replace when the separator matters.
VTSpecialNumberFormatter formatter(const QStringList &units, std::optional<double> minimum = std::nullopt,
                                   std::optional<double> maximum = std::nullopt, bool allowsFloats = true)
{
    VTSpecialNumberFormatter f;
    f.setLocale(QLocale::c());
    // Without this a value such as 2.5 would be written with no fraction, since a new formatter
    // has no fraction digits.
    f.setMaximumFractionDigits(2);
    f.setPermittedUnits(units);
    f.setMinimum(minimum);
    f.setMaximum(maximum);
    f.setAllowsFloats(allowsFloats);
    return f;
}

const QStringList pxEm{"px", "em"};

} // namespace

// Typed text is read as the number typed, in either locale: a leading separator, a sign, spaces
// around, either common decimal separator. A refusal names what was typed and, out of range, the
// range in the field's unit. Each case is read with and without asking for the reason.
TEST(VTSpecialNumberFormatter, ReadsTheNumberAsTypedAndExplainsRefusals)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const VTSpecialNumberFormatter plain = formatter({});
    const VTSpecialNumberFormatter units = formatter(pxEm);
    const VTSpecialNumberFormatter opacity = formatter({}, 0, 1);
    const VTSpecialNumberFormatter upToOne = formatter({}, std::nullopt, 1);
    const VTSpecialNumberFormatter atLeastOnePx = formatter(pxEm, 1);
    const VTSpecialNumberFormatter ratio = formatter({}, 1, 30, false); // whole numbers
    const VTSpecialNumberFormatter emOnly = formatter({"em"});
    struct Case {
        const char *text;
        // A reference, so the formatters above must outlive the table. They are const, and the
        // loop works on copies.
        const VTSpecialNumberFormatter &formatter;
        std::optional<double> value; // none: refused
        QString message;
        // The unit expected after reading, also after a refusal. The default null string compares
        // equal to the empty unit of a formatter without permitted units.
        QString unitAfter = {};
    };
    const QString invalid = "Invalid value.";
    const QString separator = "Write the number with \"%1\" as its decimal point and without thousands separators.";
    // Refusals quote the text without its outer spaces, so " 31 " appears as “31”. With both
    // limits set the message names the range, with one limit it names the maximum or minimum, and
    // the limit carries the unit, as in "1px". Two separators in one number, as in "1,2.3", are
    // refused with the separator message in either locale.
    const Case cases[] = {
        {"0.5", plain, 0.5},
        {".5", plain, 0.5},
        {",5", plain, 0.5},
        {"0,5", plain, 0.5},
        {"  .5\t", plain, 0.5},
        {"+.5", plain, 0.5},
        {"-,5", plain, -0.5},
        {"- 5", plain, -5},
        {"\u22125", plain, -5}, // the minus sign proper
        {"5.", plain, 5},
        {".500", plain, 0.5}, // nothing before it: no thousands
        {"12 EM", units, 12, {}, "em"},
        {"  7px\n", units, 7, {}, "px"},
        {"7", units, 7, {}, "px"}, // no unit typed: the current one stays
        {".5em", units, 0.5, {}, "em"},
        {"-2px", units, -2, {}, "px"},
        {"12em", emOnly, 12, {}, "em"},
        {".5", opacity, 0.5},
        {",5", opacity, 0.5},
        {"5", opacity, {}, "“5” is outside the allowed range, 0 to 1."},
        {"-.5", opacity, {}, "“-.5” is outside the allowed range, 0 to 1."},
        {"1.5", upToOne, {}, "“1.5” is greater than the allowed maximum, 1."},
        {"0px", atLeastOnePx, {}, "“0px” is less than the allowed minimum, 1px.", "px"},
        {"30", ratio, 30},
        {"0", ratio, {}, "“0” is outside the allowed range, 1 to 30."},
        {" 31 ", ratio, {}, "“31” is outside the allowed range, 1 to 30."},
        {"1.5", ratio, {}, "“1.5” is not a whole number."},
        {"", units, {}, invalid, "px"},
        {"   ", plain, {}, invalid},
        {"em", units, {}, "“em” is not a number.", "px"},
        {"1x2", plain, {}, "“1x2” is not a number."},
        {"--5", plain, {}, "“--5” is not a number."},
        {"1 000", plain, {}, "“1 000” is not a number."},
        {"1.2.3", plain, {}, separator},
        {"1,2.3", plain, {}, separator},
    };
    for (const QLocale &locale : {english, german}) {
        for (const Case &c : cases) {
            for (bool wantsMessage : {false, true}) {
                SCOPED_TRACE(testing::Message() << locale.name().toStdString() << " \"" << c.text << "\""
                                                << (wantsMessage ? " with the reason" : ""));
                // A fresh copy for each reading. "12 EM" leaves "em" as the current unit, and a
                // shared formatter would carry that into the following rows.
                VTSpecialNumberFormatter f = c.formatter;
                f.setLocale(locale);
                QVariant value;
                QString message;
                // The message pointer may be null, and the verdict, value and unit must be the
                // same either way.
                const bool ok = f.getObjectValue(&value, QString::fromUtf8(c.text), wantsMessage ? &message : nullptr);
                EXPECT_EQ(ok, c.value.has_value());
                if (c.value) {
                    EXPECT_EQ(value.toDouble(), *c.value);
                }
                // Puts the locale's own decimal point into the separator message. The other
                // messages contain no "%1", and replace() leaves them as they are.
                const QString expected = QString(c.message).replace("%1", locale.decimalPoint());
                // When no reason was asked for, message must still be empty. An accepted text
                // leaves it empty too.
                EXPECT_EQ(message, wantsMessage ? expected : QString());
                EXPECT_EQ(f.currentUnit(), c.unitAfter);
            }
        }
    }
}

// What may be a thousands separator is never read as a decimal point: digits before the locale's
// other separator and exactly three after it.
TEST(VTSpecialNumberFormatter, RefusesWhatMayBeThousands)
{
    // The same text changes meaning with the locale: "1.000" is 1 in English but refused in
    // German, and "1,000" the other way round. "1,25" has two digits after the comma, so it cannot
    // be a thousands group and reads as 1.25.
    const struct {
        QLocale locale;
        const char *text;
        // German "1.000" appears with both settings, to check that a whole-number field gives the
        // separator message too and not the one about whole numbers.
        bool allowsFloats;
        std::optional<double> value;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,000", true, {}},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.000", true, 1.0},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,25", true, 1.25},
        {QLocale(QLocale::German, QLocale::Germany), "1.000", true, {}},
        {QLocale(QLocale::German, QLocale::Germany), "1.000", false, {}},
        {QLocale(QLocale::German, QLocale::Germany), "1,000", true, 1.0},
        {QLocale(QLocale::German, QLocale::Germany), "12.5px", true, 12.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale.name().toStdString() << " " << c.text);
        VTSpecialNumberFormatter f = formatter(pxEm, std::nullopt, std::nullopt, c.allowsFloats);
        f.setLocale(c.locale);
        QVariant value;
        QString message;
        EXPECT_EQ(f.getObjectValue(&value, c.text, &message), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(value.toDouble(), *c.value);
        } else {
            // The advice names the locale's own decimal point: "." for the English rows, "," for
            // the German ones.
            EXPECT_EQ(message, QStringLiteral("Write the number with \"%1\" as its decimal point and without "
                                              "thousands separators.")
                                   .arg(c.locale.decimalPoint()));
        }
    }
}

TEST(VTSpecialNumberFormatter, FormatsWithTheCurrentUnit)
{
    VTSpecialNumberFormatter f = formatter(pxEm);
    QVariant value;
    // This reading makes "em" the current unit, which the formatting checks below depend on, so a
    // failure has to end the test.
    ASSERT_TRUE(f.getObjectValue(&value, "12 EM", nullptr));
    EXPECT_EQ(f.stringForObjectValue(value), "12em");
    EXPECT_EQ(f.stringForObjectValue(2.5f), "2.5em");
    // No grouping separators are written, which matters because the reader refuses text that may
    // hold thousands.
    EXPECT_EQ(f.stringForObjectValue(1234567), "1234567em");
    // Text that is no number is kept as it stands and still gets the unit.
    EXPECT_EQ(f.stringForObjectValue(QStringLiteral("auto")), "autoem");
    // A value with no text form, such as an invalid variant or a list, gives no string at all, not
    // an empty one.
    EXPECT_EQ(f.stringForObjectValue(QVariant()), std::nullopt);
    EXPECT_EQ(f.stringForObjectValue(QVariantList{1}), std::nullopt);

    f.setCurrentUnit("pt"); // not permitted: back to the first unit
    EXPECT_EQ(f.currentUnit(), "px");
    // The unit is recognised whatever its case and returned in the spelling of the permitted list.
    EXPECT_EQ(f.getUnitsFromString("3 PX"), "px");
    EXPECT_EQ(f.getUnitsString("3"), "px");

    // With no permitted units even "px" is turned down and the current unit stays empty, so 2.4 is
    // written as a bare "2".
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
    // The comma is the decimal point in this German formatter, and the 2.5 that it reads must be
    // written with a comma again.
    ASSERT_TRUE(f.getObjectValue(&value, "2,5px", nullptr));
    EXPECT_EQ(value.toDouble(), 2.5);
    EXPECT_EQ(f.stringForObjectValue(value), "2,5px");

    // 100 lies above the maximum of 30, yet it is returned, because this call ignores the limits.
    EXPECT_EQ(f.getUnconstrainedValue("100"), 100.0);
    EXPECT_EQ(f.getWorkFormatter().minimum(), std::nullopt);
    EXPECT_EQ(f.getWorkFormatter().locale(), f.locale());
    // Dropping the limits for the work copy must not touch the original, which still has its
    // minimum of 1.
    EXPECT_EQ(f.minimum(), 1.0);
}
