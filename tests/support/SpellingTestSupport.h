#pragma once

// Spelling for the tests of text fields: the application's checker with American English and a
// word list of the test's own, spelling checked while typing, and a look at the underlines a
// field actually draws.

#include "browser/VTContinuousSpellChecking.h"
#include "platform/VTSpellChecker.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <QTemporaryDir>
#include <QWidget>

namespace VTTest {

// For one scope: the application's checker reads American English (or no dictionary at all)
// and keeps its learnt words in a temporary file; spelling is checked while typing. Both are put
// back at the end. Make it before the fields it is meant for: they follow the checker of their
// making.
class ScopedSpelling
{
public:
    explicit ScopedSpelling(bool withDictionary = true)
        : m_wasEnabled(VTContinuousSpellChecking::shared().isEnabled())
    {
        const QStringList dictionaries = VTSpellChecker::installedDictionaries({QStringLiteral("en_US")});
        if (withDictionary) {
            EXPECT_FALSE(dictionaries.isEmpty()) << "no American English dictionary: scripts/setup.sh installs it";
        }
        VTSpellChecker::setSharedSpellChecker(std::make_unique<VTSpellChecker>(
            withDictionary ? dictionaries : QStringList(), wordsPath()));
        VTContinuousSpellChecking::shared().setEnabled(true);
    }
    ~ScopedSpelling()
    {
        VTContinuousSpellChecking::shared().setEnabled(m_wasEnabled);
        VTSpellChecker::setSharedSpellChecker(nullptr);
    }
    QString wordsPath() const { return m_folder.filePath(QStringLiteral("words.txt")); }

private:
    QTemporaryDir m_folder;
    bool m_wasEnabled;
};

// How many pixels of the widget's picture, between the columns `fromX` and `toX`, are reddish:
// the spelling underline, anti-aliased (nothing else in a text field is red).
inline int underlinePixels(QWidget *widget, int fromX = 0, int toX = -1)
{
    const QImage picture = widget->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const int last = toX < 0 ? picture.width() : std::min(picture.width(), int(toX * ratio));
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = std::max(0, int(fromX * ratio)); x < last; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            count += colour.red() - std::max(colour.green(), colour.blue()) > 40;
        }
    }
    return count;
}

} // namespace VTTest
