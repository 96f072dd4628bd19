#pragma once

#include "themehost/html/VTHTMLTag.h"

// "<!-- text -->" at the tag's indent; the text is written as it stands.
class VTHTMLComment : public VTHTMLTag
{
public:
    VTHTMLComment();
    explicit VTHTMLComment(const QString &comment);

    static std::shared_ptr<VTHTMLComment> comment();
    static std::shared_ptr<VTHTMLComment> commentWithContent(const QString &comment);

    QString HTMLStringWithIndent(int indent) const override;
};
