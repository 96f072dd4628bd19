#pragma once

#include <QObject>
#include <QString>

// Whether text fields check spelling as the user types: one setting for every field of every
// window, kept in the user default VTContinuousSpellCheckingEnabled for the next start.
class VTContinuousSpellChecking : public QObject
{
    Q_OBJECT

public:
    static VTContinuousSpellChecking &shared();

    // Read from the user defaults at the first question (they are registered by then).
    bool isEnabled();
    // Stores the setting in the user defaults and tells every field.
    void setEnabled(bool enabled);

signals:
    void enabledChanged(bool enabled);

private:
    VTContinuousSpellChecking() = default;

    int m_enabled = -1; // not read yet
};

inline const QString VTContinuousSpellCheckingEnabledKey = QStringLiteral("VTContinuousSpellCheckingEnabled");
