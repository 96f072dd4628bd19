#pragma once

#include <QString>
#include <QStringList>

// Names a theme writes into its pages, built from the theme's lower-case prefix ("ts", "pb").
class VTThemePageNames
{
public:
    explicit VTThemePageNames(QString lowerCasePrefix) : m_prefix(std::move(lowerCasePrefix)) {}

    const QString &prefix() const { return m_prefix; }

    // "<prefix>_oc_theme_image_<n>.vistrel" and "..._thumb_<n>.vistrel", served by the host's
    // preview scheme. With a postfix (a fresh resource UUID each time) "?<postfix>" follows, so
    // the page fetches a changed image again.
    QString previewImageURL(qint64 index, const QString &postfix = QString()) const;
    QString previewThumbURL(qint64 index, const QString &postfix = QString()) const;
    // "theme-resources/<path>": a file of the theme bundle's Resources folder as the preview page
    // loads it (control images, fonts); each segment percent-encoded.
    static QString previewThemeResourceURL(const QString &relativePath);
    // Element ids of an entry: "<prefix>_oc_theme_image_<n>", "_thumb_a_<n>", "_thumb_img_<n>".
    QString imageElementId(qint64 index) const;
    QString thumbAnchorId(qint64 index) const;
    QString thumbImageId(qint64 index) const;

    // "__<prefix>_<role>_google_font_link__": the id of a font's style-sheet link in the page.
    QString googleFontLinkId(const QString &role) const;

    // The first line of an exported gallery's launch script, its option lines (one tab in
    // front each) and the closing line.
    static QString exportLoaderCall(const QString &loaderIdentifier, const QStringList &optionLines);

    // Whether the gallery's HTML id may be used as written in script and markup: letters,
    // digits and underscores, not starting with a digit.
    static bool isValidHtmlOutputId(const QString &identifier);
    // A script expression for the window property `identifier` + `suffix`: the plain name for a
    // valid id, a quoted window lookup otherwise, so no id can turn into code.
    static QString pageObjectExpression(const QString &identifier, const QString &suffix);
    // The same as the target of the page script's assignment: "window.<id><suffix>", so the
    // object is a global whatever mode the script runs in.
    static QString pageObjectAssignmentTarget(const QString &identifier, const QString &suffix);

    // A fresh resource UUID: 36 upper-case characters.
    static QString resourceUUID();

private:
    QString entryName(const char *kind, qint64 index) const;

    QString m_prefix;
};
