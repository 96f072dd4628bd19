#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QStringList>

class TSDocument;
class VTExportInformation;

// The markup of an exported Tessal gallery, built from what the export wrote: the gallery
// container (loader script, one anchor per image, launch script) and the style-sheet paths the
// page loads. Runs on the export's thread against the export's copy of the theme document.
class TSExportMarkup
{
public:
    // The name the loaded "tessal.js" defines on the window to start a gallery, and the
    // identifier of its script loader.
    static inline const QString LoaderIdentifier = QStringLiteral("vt_tessal");

    TSExportMarkup(const TSDocument &document, const VTExportInformation &information)
        : m_document(document), m_information(information)
    {
    }

    // "loader.css", "tessal-styles.css", then the web-font style sheets of the three fonts that
    // have one, as the page spells them.
    QStringList stylesheetPaths() const;
    // The script that loads "tessal.js" (and, when asked, the style sheets) without blocking the
    // page.
    VTHTMLTag::Ptr asyncScriptTag(bool includingStyles) const;
    // div#<id> with the loader, the entries and the launch script; null when there is nothing to
    // show (no thumbnail, or large images wanted and none written).
    VTHTMLTag::Ptr containerTag() const;

private:
    const TSDocument &m_document;
    const VTExportInformation &m_information;
};
