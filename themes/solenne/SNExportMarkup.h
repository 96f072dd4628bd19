#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QString>
#include <QStringList>

class SNDocument;
class VTExportInformation;

// The markup of an exported Solenne gallery, built from what the export wrote: the slideshow
// element holding the loader script, one slide per image and the script that starts the
// slideshow. Runs on the export's thread against the export's copy of the theme document.
class SNExportMarkup
{
public:
    // The name "jquery.jmslideshow.js" defines on the window to start a slideshow, and the
    // identifier of its script loader.
    static inline const QString LoaderIdentifier = QStringLiteral("vt_solenne");

    SNExportMarkup(const SNDocument &document, const VTExportInformation &information)
        : m_document(document), m_information(information)
    {
    }

    // "solenne-styles.css", then the web-font style sheets of the title and description fonts
    // that have one.
    QStringList stylesheetPaths() const;
    // The style sheets' loader, then the jQuery the export wrote (the page works offline; the
    // public CDN is not needed).
    VTHTMLTag::Ptr asyncScriptTag() const;
    // The slideshow element with every slide and the launch script.
    VTHTMLTag::Ptr containerTag() const;

private:
    const SNDocument &m_document;
    const VTExportInformation &m_information;
};
