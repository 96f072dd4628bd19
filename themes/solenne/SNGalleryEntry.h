#pragma once

#include "themes/common/VTThemeElement.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

// One image of the gallery as Solenne writes it: a slide ("div.step") placed on the plane by
// its index, holding an optional text block (title and description) and the image block (the
// image, inside a link when it has one). The preview page and the export build their slides
// here, so both write the same markup.
class SNGalleryEntry
{
public:
    using Attributes = VTThemeElement::Attributes;

    static inline const QString SlideClass = QStringLiteral("step");
    static inline const QString TextBlockClass = QStringLiteral("solenne-content");
    static inline const QString ImageBlockClass = QStringLiteral("solenne-image");
    static inline const QString ImageBlockWithTextClass = QStringLiteral("solenne-image solenne-has-content");
    // The value of every slide's data-color: the slideshow element takes it as a class while the
    // slide is shown, and the container-colour rule styles that class.
    static inline const QString StepColour = QStringLiteral("solenne-stepcolor");

    // From an image information dictionary; missing texts are empty.
    SNGalleryEntry(qint64 index, const QVariantMap &imageInformation);
    SNGalleryEntry(qint64 index, QString title, QString description, QString linkURL, QSizeF size);

    // "sn_entry_<n>": the id of a preview slide, by which the live page finds it.
    static QString slideId(qint64 index);
    // The position attributes of slide `index`: five positions repeat along the plane.
    static Attributes positionAttributes(qint64 index);

    bool hasTextBlock() const { return !m_title.isEmpty() || !m_description.isEmpty(); }
    // The link as it may stand in the page, or empty.
    QString linkURL() const;
    // The img's alt text: the title, else the description's text; a linked image without either
    // is named by its link, so the link is never nameless.
    QString altText() const;
    const QString &title() const { return m_title; }
    // The description as markup: lines escaped, joined with "<br/>".
    QString descriptionHTML() const;

    // The slide. `imageSource` is the image's URL in the page; the preview's slides carry their
    // id (`forPreview`), the exported ones none.
    VTThemeElement slide(const QString &imageSource, bool openLinksInNewWindow, bool forPreview) const;

private:
    qint64 m_index;
    QString m_title;
    QString m_description;
    QString m_linkURL;
    QSizeF m_size;
};
