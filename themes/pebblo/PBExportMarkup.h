#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QString>
#include <QStringList>

class PBDocument;
class VTExportInformation;

// The markup of an exported Pebblo gallery, built from what the export wrote: div#<id> holding
// the loader script, the thumbnail list and, with large images, the script that starts the
// overlay. Runs on the export's thread against the export's copy of the theme document.
class PBExportMarkup
{
public:
    // The name the loaded "pebblo.js" defines on the window to start a gallery, and the
    // identifier of its script loader.
    static inline const QString LoaderIdentifier = QStringLiteral("vt_pebblo");

    PBExportMarkup(const PBDocument &document, const VTExportInformation &information)
        : m_document(document), m_information(information)
    {
    }

    // "pebblo-styles.css", then the web-font style sheets of the info, title and caption fonts
    // that have one.
    QStringList stylesheetPaths() const;
    // One line that loads the jQuery the export wrote when the page has none yet, so the
    // gallery works offline.
    QString localJQueryLoader() const;
    // The style sheets' loader and the jQuery loader.
    VTHTMLTag::Ptr asyncScriptTag() const;
    // The gallery's container; null when the export wrote no thumbnail.
    VTHTMLTag::Ptr containerTag() const;

private:
    const PBDocument &m_document;
    const VTExportInformation &m_information;
};
