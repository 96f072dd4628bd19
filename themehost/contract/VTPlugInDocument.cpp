/*
 * Defines the theme document base's constructor and destructor, neither adding any work.
 */
#include "themehost/contract/VTPlugInDocument.h"

VTPlugInDocument::VTPlugInDocument(QObject *parent) : QObject(parent) {}

VTPlugInDocument::~VTPlugInDocument() = default;
