#pragma once

#include <QString>
#include <QVariant>

// One user setting of a theme, as one row of the theme's settings table. The table drives the
// settings archive, copying, the undoable setters, the settings panels and the tests, so a
// theme states each setting once.
struct VTThemeSetting
{
    enum class Type {
        Colour,  // QColor, archived as a colour object
        Font,    // font name (QString), archived as a string object
        Float,   // float, archived with encodeFloat
        Integer, // qint64, archived with encodeInteger
        Bool,    // bool, archived with encodeBool
    };

    // What reading an archive that lacks the setting's key does.
    enum class WhenAbsent {
        UseZero,      // the type's zero: no colour, empty name, 0, false
        KeepCurrent,  // the setting keeps the value it has
        UseAbsentValue, // the row's absentValue
    };

    // The two ways a change is registered as a named undo step. Both undo by setting the
    // property back through its setter; they differ only in how the step gets its name.
    enum class UndoForm {
        SetValueForKey,      // register set-value-for-key, then set the action name
        UndoManagerAddition, // prepareWithInvocationTarget(), with a translator's comment
    };

    const char *property;   // the Q_PROPERTY name, also the undo key
    Type type;
    QVariant defaultValue;
    QString archiveKey;
    WhenAbsent whenAbsent = WhenAbsent::UseZero;
    QVariant absentValue = {};
    QString actionNameKey;  // looked up in the theme bundle's default string table
    QString actionName;     // English text, used when the bundle has no translation
    UndoForm undoForm = UndoForm::SetValueForKey;
    QString actionNameComment = {};
    int liveUpdate = 0;     // the theme's own code for what a change does to the live page

    // Settings panel placement: the panel's index (-1 for none), and the control's range.
    int panel = -1;
    double minimum = 0;
    double maximum = 0;

    // The type's zero as a QVariant of the setting's type.
    QVariant zeroValue() const;
    // `value` converted to the setting's type (a colour stays a colour, numbers are converted).
    QVariant normalised(const QVariant &value) const;
};
