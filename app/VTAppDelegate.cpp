#include "app/VTAppDelegate.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTDocumentController.h"
#include "model/VTApplicationDefaults.h"
#include "platform/VTBundle.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUserDefaults.h"
#include "themehost/notifications/VTNotificationController.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
// The updater's own key for its switch; kept only as a setting here.
const QString AutomaticChecksKey = QStringLiteral("SUEnableAutomaticChecks");

QUrl supportCommunityURL()
{
    const std::shared_ptr<VTBundle> bundle = VTBundle::mainBundle();
    const QString address =
        bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("VTSupportCommunityURL")).toString() : QString();
    return address.isEmpty() ? QUrl() : QUrl(address);
}

QUrl brimlockActionURL()
{
    const std::shared_ptr<VTBundle> bundle = VTBundle::mainBundle();
    return bundle ? bundle->urlForResource(QStringLiteral("Vistrel2"), QStringLiteral("bkactionb")) : QUrl();
}
} // namespace

void VTAppDelegate::applicationWillFinishLaunching()
{
    VTRegisterApplicationDefaults();
    VTNotificationController::sharedInstance()->requestAuthorization();
}

int VTAppDelegate::applicationDidFinishLaunching(const QStringList &paths)
{
    VTDocumentController &controller = VTDocumentController::shared();
    for (const QString &path : paths)
        controller.openDocument(QUrl::fromUserInput(path, QString(), QUrl::AssumeLocalFile));
    controller.reopenRecoveredDocuments();
    if (controller.documents().isEmpty())
        controller.newDocument();
    return int(controller.documents().size());
}

QString VTAppDelegate::themeProblem()
{
    const VTPlugInManager::PlugInPtr first = VTPlugInManager::sharedPlugInManager().themeAtIndex(0);
    if (first && first->status() == VTPlugIn::StatusLoaded)
        return QString();
    return VTLocalizedString(QStringLiteral("application.noThemes"),
                             QStringLiteral("No gallery theme could be loaded from \u201c%1\u201d. Reinstall "
                                            "Vistrel to restore its themes."))
        .arg(VTPlugInManager::builtInPlugInsPath());
}

void VTAppDelegate::showFatalError(const QString &message)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QMessageBox::critical(nullptr, QStringLiteral("Vistrel"), message);
}

bool VTAppDelegate::automaticallyChecksForUpdates()
{
    return VTUserDefaults::standardUserDefaults().boolForKey(AutomaticChecksKey);
}

void VTAppDelegate::setAutomaticallyChecksForUpdates(bool checks)
{
    VTUserDefaults::standardUserDefaults().setBool(checks, AutomaticChecksKey);
}

void VTAppDelegate::performHelpCommand(int tag, QWidget *parent)
{
    switch (tag) {
    case VTCommandAbout:
        QMessageBox::about(parent, VTLocalizedString(QStringLiteral("application.aboutTitle"), QStringLiteral("About Vistrel")),
                           QStringLiteral("<b>Vistrel</b> %1<br/>%2")
                               .arg(QCoreApplication::applicationVersion(),
                                    VTLocalizedString(QStringLiteral("application.aboutText"),
                                                      QStringLiteral("Builds image gallery web pages."))));
        break;
    case VTCommandCheckForUpdates:
        QMessageBox::information(parent,
                                 VTLocalizedString(QStringLiteral("application.checkForUpdatesTitle"),
                                                   QStringLiteral("Check for Updates...")),
                                 VTLocalizedString(QStringLiteral("application.updatesFromPackageManager"),
                                                   QStringLiteral("Vistrel is updated by your system's package "
                                                                  "manager.")));
        break;
    case VTCommandAutomaticallyCheckForUpdates:
        setAutomaticallyChecksForUpdates(!automaticallyChecksForUpdates());
        break;
    case VTCommandSupportAndCommunity:
        // Nothing opens while no address is configured.
        if (const QUrl url = supportCommunityURL(); url.isValid() && !url.isEmpty())
            QDesktopServices::openUrl(url);
        break;
    case VTCommandInstallBrimlockAction:
        // Nothing opens while the action bundle is not shipped.
        if (const QUrl url = brimlockActionURL(); !url.isEmpty() && QFileInfo::exists(url.toLocalFile()))
            QDesktopServices::openUrl(url);
        break;
    default:
        break;
    }
}
