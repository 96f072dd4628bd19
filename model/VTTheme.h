#pragma once

#include <QString>

#include <memory>

class VTPlugInDocument;
class VTThemeCatalog;

// A document's current theme: its identifier, which the document file stores, and its theme
// document. A theme that is not installed has no theme document. Lives as long as the document
// data that holds it; a theme change makes a new one.
class VTTheme
{
public:
    // Not a valid initialiser: a theme is always made for an identifier.
    VTTheme();
    // With a fresh theme document from the catalogue's theme of that identifier, if there is one.
    // Without a catalogue: the default catalogue (the installed themes).
    explicit VTTheme(const QString &themeId);
    VTTheme(const QString &themeId, const VTThemeCatalog &catalog);
    // With the given theme document; when it is null, as above.
    VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument);
    VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument, const VTThemeCatalog &catalog);

    const QString &themeId() const { return m_themeId; }
    void setThemeId(const QString &themeId) { m_themeId = themeId; }
    const std::shared_ptr<VTPlugInDocument> &themeDocument() const { return m_themeDocument; }

private:
    VTTheme(const QString &themeId, std::shared_ptr<VTPlugInDocument> themeDocument, const VTThemeCatalog *catalog);

    QString m_themeId;
    std::shared_ptr<VTPlugInDocument> m_themeDocument;
};
