/*
 * Ties a document's lifetime to its QObject parent, if one is given.
 */
#include "themehost/VTPlugInDocument.h"

VTPlugInDocument::VTPlugInDocument(QObject *parent) : QObject(parent) {}

VTPlugInDocument::~VTPlugInDocument() = default;
