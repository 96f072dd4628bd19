#pragma once

#include <QSizeF>
#include <QWidget>

class VTBundle;
class VTChoicePopUp;
class VTNumberField;

// The "Thumbnails & Images" panel's control of the trim ratio: a pop-up of four ratios and
// "Other", and two fields for the ratio's sides, whole numbers 1 to 30. The pop-up always shows
// the entry of the ratio in force, however it changed (pop-up, fields, undo, a file read).
// Its "aspectRatio" property is what the panel binds to the document.
class PSRatioControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QSizeF aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged USER true)

public:
    // The pop-up's tags, in menu order.
    enum Tag : qint64 { Square = 0, FourByThree = 1, SixByFour = 2, SixteenByNine = 3, Other = 4 };

    explicit PSRatioControl(const VTBundle *bundle, QWidget *parent = nullptr);

    QSizeF aspectRatio() const { return m_aspectRatio; }
    // Shows `ratio`; announces only a real change.
    void setAspectRatio(const QSizeF &ratio);

    // The tag whose ratio the sides are (2 x 2 is square; 8 x 6 is "Other").
    static Tag tagForComponents(qint64 horizontal, qint64 vertical);
    // The title of a tag from the bundle's strings.
    static QString titleForTag(const VTBundle *bundle, Tag tag);

    VTChoicePopUp *popUp() const { return m_popUp; }
    VTNumberField *horizontalField() const { return m_horizontal; }
    VTNumberField *verticalField() const { return m_vertical; }

signals:
    void aspectRatioChanged(const QSizeF &ratio);

private:
    void chooseTag(qint64 tag);
    void show();

    VTChoicePopUp *m_popUp;
    VTNumberField *m_horizontal;
    VTNumberField *m_vertical;
    QSizeF m_aspectRatio{6, 4};
    bool m_showing = false;
};
