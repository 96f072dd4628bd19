#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QList>
#include <QString>
#include <QStringList>

class MQDocument;
class VTExportInformation;

// An exported Marquel gallery, built from what the export wrote: the root "div#<id>" whose
// first child loads the style sheets (unless a Kestrix page links them in its head) and the
// jQuery the export wrote, the slideshow and the reel, and last the script that loads
// "marquel.js" and starts the gallery. Runs on the export's thread against the export's copy.
class MQExportMarkup
{
public:
    MQExportMarkup(const MQDocument &document, const VTExportInformation &information)
        : m_document(document), m_information(information)
    {
    }

    // "marquel-styles.css", then the web-font style sheets of the info, title and caption fonts
    // that have one (equal paths are kept).
    QStringList stylesheetPaths() const;
    // A Kestrix page's style-sheet links; none for the other targets.
    QList<VTHTMLTag::Ptr> headTags() const;
    // The loader of the style sheets (when the page does not link them) and of jQuery.
    VTHTMLTag::Ptr asyncScriptTag(bool includingStyles) const;
    VTHTMLTag::Ptr launchScriptTag() const;
    VTHTMLTag::Ptr rootTag() const;

private:
    bool linksStylesInHead() const;

    const MQDocument &m_document;
    const VTExportInformation &m_information;
};
