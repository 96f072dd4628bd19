#pragma once

// What the theme conformance suite (ThemeConformanceTests.cpp) expects of one installed theme.
// Each theme writes its table by hand in tests/themes/cases/<Theme>Cases.cpp, independently of
// the theme's own settings table, so a slip in that table shows up as a difference here.
//
// Adding a theme: one case file (tests/themes/cases/ is globbed) with a function that returns
// the theme's ThemeConformanceCase, ending with the line
//   VT_THEME_CONFORMANCE_CASES(<Theme>, <theme>Cases());

#include <QColor>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Values of a setting's own type, for writing the tables of the case files:
// colour("#102030"), integer(13), font("Georgia").
namespace ThemeCaseValues {

inline QVariant colour(const char *name)
{
    return QVariant::fromValue(QColor(QLatin1String(name)));
}

inline QVariant integer(qint64 value)
{
    return QVariant(value);
}

inline QVariant font(const char *name)
{
    return QVariant(QString::fromLatin1(name));
}

inline const QVariant NoColour = QVariant::fromValue(QColor());
inline const QVariant NoFont = QVariant(QString());

} // namespace ThemeCaseValues

// One user setting, as the user meets it.
struct ThemeSettingCase
{
    const char *property;  // the Q_PROPERTY name
    // Values of the property's own type (QColor, float, qint64, qint32, bool, QString, QSizeF).
    QVariant defaultValue;
    QVariant otherValue;   // differs from the default and lies within its control's range
    QString actionName;    // the Edit menu's name of the step ("Undo <actionName>")
    QString archiveKey;    // where the settings archive keeps it
    // What reading an archive without the key gives; KeepsItsValue(): the setting keeps the
    // value it had.
    QVariant absentValue;
    // Edited by a control in a settings section (a widget named after the property); false for
    // a setting switched elsewhere, such as a section header's checkbox.
    bool hasPanelControl = true;
    // Carried into a copy of the theme document (the one an export works on); false for a
    // setting a copy leaves at its default.
    bool copied = true;

    static QVariant KeepsItsValue() { return QVariant(); }
};

struct ThemeConformanceCase
{
    const char *name;         // the suite's name for the theme: letters and digits only
    QString identifier;       // the bundle identifier
    QString plugInsFolder;    // the folder the bundle is built into
    QString archiveVersionKey;
    qint32 archiveVersion = 1;
    // Every setting the theme document declares. A fixture theme may leave the list empty; the
    // checks of single settings then have nothing to check.
    std::vector<ThemeSettingCase> settings;
};

inline void PrintTo(const ThemeConformanceCase &theme, std::ostream *os)
{
    *os << theme.name;
}

// The suite's fixture, declared here so that a case file can instantiate it.
class ThemeConformance : public ::testing::TestWithParam<ThemeConformanceCase>
{
};

#define VT_THEME_CONFORMANCE_CASES(Theme, makeCase)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Theme, ThemeConformance, ::testing::Values(makeCase),                                    \
                             [](const ::testing::TestParamInfo<ThemeConformanceCase> &info) {                          \
                                 return std::string(info.param.name);                                                  \
                             })
