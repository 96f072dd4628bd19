#pragma once

#include <QString>
#include <QValidator>

// The HTML output id field's rule. The id names the gallery's script object, its CSS id and the
// prefix of its files, so it takes ASCII letters and digits only and begins with a letter; an
// empty field is allowed while editing (it becomes "vistid" when editing ends).
class VTHtmlOutputIdFormatter : public QValidator
{
    Q_OBJECT

public:
    explicit VTHtmlOutputIdFormatter(QObject *parent = nullptr);

    QString stringForObjectValue(const QString &objectValue) const { return objectValue; }
    // Stores the string as the value; false with a message for a string the id cannot be.
    bool getObjectValue(QString *objectValue, const QString &string, QString *errorDescription) const;

    // Refuses what getObjectValue() refuses; `lastError()` says why.
    State validate(QString &input, int &position) const override;
    QString lastError() const { return m_lastError; }

signals:
    // The reason the last input was refused, or empty once one was accepted.
    void errorChanged(const QString &message) const;

private:
    mutable QString m_lastError;
};
