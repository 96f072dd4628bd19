#pragma once

#include <QObject>

class QWebEngineProfile;
class VTPreviewSchemeHandler;

// The one preview scheme handler and private profile that every document window's page uses.
// Made on first use, after the application object exists; release() takes them down (pages
// first: every document must be gone by then).
class VTPreviewEnvironment : public QObject
{
    Q_OBJECT

public:
    static VTPreviewEnvironment &shared();
    static void release();

    VTPreviewSchemeHandler *handler() const { return m_handler; }
    QWebEngineProfile *profile() const { return m_profile; }

private:
    VTPreviewEnvironment();
    ~VTPreviewEnvironment() override;

    VTPreviewSchemeHandler *m_handler;
    QWebEngineProfile *m_profile;
};
