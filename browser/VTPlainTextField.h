#pragma once

#include <QPlainTextEdit>

class QMimeData;

// A multi-line field for plain text (an image's description). What is pasted or dropped into it
// is the data's plain text alone: a rich form offered first (Markdown, HTML) would otherwise come
// in with its markup taken as formatting, which the field's plain text then drops. Data that
// offers no text (an image, an empty clipboard) inserts nothing.
//
// The empty clipboard matters beyond formatting: an X clipboard without an owner (a fresh
// session, or after the program that copied quit) offers data with no format at all, and Qt 6.4
// reads the first format of the data it is given to paste without looking whether there is one.
class VTPlainTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit VTPlainTextField(QWidget *parent = nullptr);

    // Whether `data` holds text a plain-text field can take (false for null and for data
    // without a single format).
    static bool offersPlainText(const QMimeData *data);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
