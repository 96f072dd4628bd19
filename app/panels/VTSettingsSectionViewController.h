#pragma once

#include "browser/VTSliderCell.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QLineEdit;
class QWidget;
class VTAppDocument;
class VTHtmlOutputIdFormatter;

// The "Document Settings" section: the gallery's own settings, bound to its document data. Like
// a theme's view controller it publishes its panel as its "view" property and owns it.
class VTSettingsSectionViewController : public QObject, private VTStartStopNotifyingSliderDelegate
{
    Q_OBJECT
    Q_PROPERTY(QObject *view READ view CONSTANT)

public:
    // The HTML output id field's tag.
    static constexpr int HtmlOutputIdTag = 101;
    // What an empty HTML output id becomes when editing ends.
    static QString defaultHtmlOutputId();

    explicit VTSettingsSectionViewController(VTAppDocument *document, QObject *parent = nullptr);
    ~VTSettingsSectionViewController() override;

    QObject *view() const;
    VTAppDocument *document() const { return m_document; }

    // Ends editing of a field: the HTML output id field gets "vistid" for an empty text. Always
    // lets editing end.
    bool textShouldEndEditing(QLineEdit *control);

private:
    QWidget *makeView();
    void sliderStartedTracking(VTSliderCell *slider) override;
    void sliderStoppedTracking(VTSliderCell *slider) override;
    void commitHtmlOutputId();

    QPointer<VTAppDocument> m_document;
    QPointer<QWidget> m_view;
    QLineEdit *m_htmlOutputId = nullptr;
    QLabel *m_htmlOutputIdError = nullptr;
};
