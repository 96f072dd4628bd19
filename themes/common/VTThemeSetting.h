#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariant>

// One user setting of a theme, as one row of the theme's settings table. The table drives the
// settings archive, copying, the undoable setters, the settings panels and the tests, so a
// theme states each setting once. Rows are written with designated initialisers, naming only
// what differs from the defaults below:
//
//     {.property = "captionSize", .type = Type::Integer, .defaultValue = qint64(16),
//      .archiveKey = "XXCaptionSizeKey", .actionNameKey = "xxPlugIn.setCaptionSizeActionName",
//      .actionName = "Caption Size", .liveUpdate = int(Update::CaptionRule), .panel = CaptionPanel,
//      .minimum = 6, .maximum = 72},
struct VTThemeSetting
{
    enum class Type {
        Colour,  // QColor, archived as a colour object
        Font,    // font name (QString), archived as a string object
        Float,   // float, archived with encodeFloat
        Integer, // qint64, archived with encodeInteger
        Int32,   // qint32, archived with encodeInt32 (style codes, choices)
        Bool,    // bool, archived with encodeBool
        Size,    // QSizeF (width and height, doubles), archived with encodeSize
    };

    // What reading an archive that lacks the setting's key does.
    enum class WhenAbsent {
        UseZero,        // the type's zero: no colour, empty name, 0, false
        KeepCurrent,    // the setting keeps the value it has
        UseAbsentValue, // the row's absentValue
    };

    // The two ways a change is registered as a named undo step. Both undo by setting the
    // property back through its setter; they differ only in how the step gets its name.
    enum class UndoForm {
        SetValueForKey,      // register set-value-for-key, then set the action name
        UndoManagerAddition, // prepareWithInvocationTarget(), with a translator's comment
    };

    // The control of the settings panel; Automatic picks one by type (colour well, font pop-up,
    // number field with step arrows, check box). A Size row has no automatic control: its theme
    // adds its own.
    enum class Control {
        Automatic,
        Choice,      // a pop-up of the row's named choices (Int32 or Integer rows)
        NumberField, // a number field without step arrows, within minimum..maximum
    };

    // One entry of a Choice control.
    struct Choice
    {
        qint64 value;
        QString titleKey; // looked up in the theme bundle's default string table
        QString title;    // English title
    };

    const char *property = nullptr; // the Q_PROPERTY name, also the undo key
    Type type = Type::Bool;
    QVariant defaultValue = {};

    // Archive. A row without a key is not archived: reading keeps its value.
    QString archiveKey = {};
    WhenAbsent whenAbsent = WhenAbsent::UseZero;
    QVariant absentValue = {};
    // The property of a Bool row: this row is written, and read, only while that row is on
    // (settings that only matter while a feature is on). Empty: always.
    const char *archivedOnlyWhen = nullptr;

    // Undo.
    QString actionNameKey = {}; // looked up in the theme bundle's default string table
    QString actionName = {};    // English text, used when the bundle has no translation
    UndoForm undoForm = UndoForm::SetValueForKey;
    QString actionNameComment = {};
    // When set, storing the value a setting already has does nothing at all: no undo step and
    // no page work. Rows that update a linked twin need it, so the twin's call back ends there.
    bool ignoresEqualValue = false;

    int liveUpdate = 0; // the theme's own code for what a change does to the live page

    // Settings panel placement: the panel's index (-1 for none), the control and its range.
    int panel = -1;
    Control control = Control::Automatic;
    double minimum = 0;
    double maximum = 0;
    QList<Choice> choices = {};
    // Numbers read from an archive are brought into minimum..maximum: a document file may hold
    // values no control makes (negative sizes, opacities past 1).
    bool clampedWhenRead = false;

    // The type's zero as a QVariant of the setting's type.
    QVariant zeroValue() const;
    // `value` converted to the setting's type (a colour stays a colour, numbers are converted).
    QVariant normalised(const QVariant &value) const;
    // A number of the setting's type brought into minimum..maximum; other values as they are.
    QVariant withinRange(const QVariant &value) const;
};
