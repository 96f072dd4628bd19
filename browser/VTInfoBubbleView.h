#pragma once

#include <QWidget>

class QLabel;

// The small bubble that shows a slider's value while its knob is dragged: the number with at most
// `decimalPlaces` fraction digits, cut off rather than rounded (a zoom of 1.257 shown as percent
// reads "125%", never more than the value), in the user's locale, centred.
class VTInfoBubbleView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BubbleWidth = 60;
    static constexpr int BubbleHeight = 30;

    VTInfoBubbleView(int decimalPlaces, bool percent, QWidget *parent = nullptr);

    // The text the bubble shows for a value.
    static QString formatValue(double value, int decimalPlaces, bool percent, const QLocale &locale);

    void setValue(double value);
    QString text() const;
    QLabel *infoField() const { return m_infoField; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_decimalPlaces;
    bool m_percent;
    QLabel *m_infoField;
};
