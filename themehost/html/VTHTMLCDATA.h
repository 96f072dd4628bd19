#pragma once

#include "themehost/html/VTHTMLTag.h"

// Raw text put into the page as it stands, neither escaped nor wrapped: ready-made markup or
// script that a theme assembled itself.
class VTHTMLCDATA : public VTHTMLTag
{
public:
    VTHTMLCDATA();
    explicit VTHTMLCDATA(const QString &text);

    static std::shared_ptr<VTHTMLCDATA> CDATA();
    static std::shared_ptr<VTHTMLCDATA> CDATAWithContent(const QString &text);

    QString HTMLStringWithIndent(int indent) const override;
};
