#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QString>
#include <QStringList>

class LXDocument;
class VTExportInformation;

// The markup of an exported Lumenfix gallery, built from what the export wrote: the gallery
// container (loader script, the list of entries, launch script). Runs on the export's thread
// against the export's copy of the theme document.
class LXExportMarkup
{
public:
    // The name the loaded "lumenfix.js" defines on the window to start a gallery, and the
    // identifier of its script loader.
    static inline const QString LoaderIdentifier = QStringLiteral("vt_lumenfix");

    LXExportMarkup(const LXDocument &document, const VTExportInformation &information)
        : m_document(document), m_information(information)
    {
    }

    // "loader.css", "lumenfix-styles.css", then the web-font style sheets of the title and
    // caption fonts that have one.
    QStringList stylesheetPaths() const;
    // One script line that loads the jQuery the export wrote when the page has none yet, so the
    // gallery works offline. It blocks the page until jQuery has run, before the gallery script
    // (loaded later in the container) needs it.
    QString localJQueryLoader() const;
    // The style sheets' loader and the jQuery loader.
    VTHTMLTag::Ptr asyncScriptTag() const;
    // div#<id> with the loader, the list and the launch script; null when the export has no
    // thumbnail or no image.
    VTHTMLTag::Ptr containerTag() const;
    // The options the gallery starts with, one line each.
    QStringList launchOptionLines() const;

private:
    const LXDocument &m_document;
    const VTExportInformation &m_information;
};
