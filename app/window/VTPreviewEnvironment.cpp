#include "app/window/VTPreviewEnvironment.h"

#include "preview/VTPreviewScheme.h"
#include "preview/VTPreviewSchemeHandler.h"

#include <QWebEngineProfile>

namespace {
VTPreviewEnvironment *sharedEnvironment = nullptr;
}

VTPreviewEnvironment &VTPreviewEnvironment::shared()
{
    if (!sharedEnvironment)
        sharedEnvironment = new VTPreviewEnvironment();
    return *sharedEnvironment;
}

void VTPreviewEnvironment::release()
{
    delete std::exchange(sharedEnvironment, nullptr);
}

VTPreviewEnvironment::VTPreviewEnvironment()
    : m_handler(new VTPreviewSchemeHandler()),
      m_profile(VTPreviewScheme::createProfile(m_handler, nullptr))
{
}

VTPreviewEnvironment::~VTPreviewEnvironment()
{
    delete m_profile;
    // Renders still under way end on their own; the process's end gives them a bounded time.
    delete m_handler;
}
