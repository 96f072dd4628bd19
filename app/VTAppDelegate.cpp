/*
 * Prepares the program at start-up and answers the Help menu. applicationWillFinishLaunching sets
 * up shared services; applicationDidFinishLaunching then fills the shared document controller from
 * the command line, the recovery copies or a blank document. Two helpers look up addresses in the
 * main bundle and return an empty URL when there is nothing usable. helpCommandUnavailableReason
 * and performHelpCommand both go through them, so the reason given for a disabled item and what
 * the command does agree.
 */
#include "app/VTAppDelegate.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTDocumentController.h"
#include "model/VTApplicationDefaults.h"
#include "platform/VTBundle.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTSpellChecker.h"
#include "themehost/notifications/VTNotificationController.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {
QUrl supportCommunityURL()
{
    const std::shared_ptr<VTBundle> bundle = VTBundle::mainBundle();
    const QString address =
        bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("VTSupportCommunityURL")).toString() : QString();
    // A missing bundle or key ends up here as an empty string, which QUrl counts as invalid, so
    // callers need only one isEmpty() test for absent and malformed addresses alike.
    const QUrl url(address);
    return url.isValid() ? url : QUrl();
}

// The action bundle, when this build ships it.
QUrl brimlockActionURL()
{
    const std::shared_ptr<VTBundle> bundle = VTBundle::mainBundle();
    const QUrl url = bundle ? bundle->urlForResource(QStringLiteral("Vistrel2"), QStringLiteral("bkactionb")) : QUrl();
    // The file is looked for on disk as well, so a URL that points at nothing is reported as
    // empty. A URL that is not a local file gives an empty path and fails the same test.
    return !url.isEmpty() && QFileInfo::exists(url.toLocalFile()) ? url : QUrl();
}
// What a command-line argument names: a path, taken against the working directory, or a URL
// such as file:///… A name that merely looks like a URL ("trip:2024.vistrel") is the file when
// that file exists.
QUrl documentURLForArgument(const QString &argument)
{
    const QFileInfo asPath(QDir::current(), argument);
    const QUrl asURL(argument, QUrl::StrictMode);
    if (asPath.exists() || !asURL.isValid() || asURL.scheme().isEmpty())
        return QUrl::fromLocalFile(QDir::cleanPath(asPath.absoluteFilePath()));
    return asURL;
}

} // namespace

void VTAppDelegate::applicationWillFinishLaunching()
{
    // Comes first so that whatever runs from here on, the first document included, finds the
    // defaults registered.
    VTRegisterApplicationDefaults();
    // The list's rows check spelling from the first image on; reading the dictionaries then
    // would hold up that first import.
    VTSpellChecker::preloadSharedSpellChecker();
    VTNotificationController::sharedInstance()->requestAuthorization();
}

int VTAppDelegate::applicationDidFinishLaunching(const QStringList &paths)
{
    VTDocumentController &controller = VTDocumentController::shared();
    for (const QString &path : paths)
        controller.openDocument(documentURLForArgument(path));
    controller.reopenRecoveredDocuments();
    // The controller's list decides, not `paths`: if files were named but none left a document
    // open, and nothing was recovered, the user still gets an untitled one.
    if (controller.documents().isEmpty())
        controller.newDocument();
    return int(controller.documents().size());
}

QString VTAppDelegate::themeProblem()
{
    // Only the theme at index 0 is examined; a null pointer (no theme there) and a theme in any
    // state but loaded give the same message.
    const VTPlugInManager::PlugInPtr first = VTPlugInManager::sharedPlugInManager().themeAtIndex(0);
    if (first && first->status() == VTPlugIn::StatusLoaded)
        return QString();
    // The folder is filled in after the lookup, so a translation has to keep the %1.
    return VTLocalizedString(QStringLiteral("application.noThemes"),
                             QStringLiteral("No gallery theme could be loaded from \u201c%1\u201d. Reinstall "
                                            "Vistrel to restore its themes."))
        .arg(VTPlugInManager::builtInPlugInsPath());
}

void VTAppDelegate::showFatalError(const QString &message)
{
    // A modal box on the offscreen platform could be dismissed by nobody and would block the
    // program for good.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QMessageBox::critical(nullptr, QStringLiteral("Vistrel"), message);
}

bool VTAppDelegate::automaticallyChecksForUpdates()
{
    return false;
}

// An empty answer means the command can run, which is also what tags without a case get.
// VTCommandCheckForUpdates is one of them, because it has a message to show.
QString VTAppDelegate::helpCommandUnavailableReason(int tag)
{
    switch (tag) {
    case VTCommandAutomaticallyCheckForUpdates:
        return VTLocalizedString(QStringLiteral("application.noAutomaticUpdates"),
                                 QStringLiteral("Vistrel is updated by your system's package manager; it never "
                                                "checks for updates itself."));
    case VTCommandSupportAndCommunity:
        if (supportCommunityURL().isEmpty())
            return VTLocalizedString(QStringLiteral("application.noSupportAddress"),
                                     QStringLiteral("This build of Vistrel names no support address."));
        return QString();
    case VTCommandInstallBrimlockAction:
        if (brimlockActionURL().isEmpty())
            return VTLocalizedString(QStringLiteral("application.noBrimlockAction"),
                                     QStringLiteral("The Brimlock action is not included in this build of Vistrel."));
        return QString();
    default:
        return QString();
    }
}

void VTAppDelegate::performHelpCommand(int tag, QWidget *parent)
{
    switch (tag) {
    case VTCommandAbout:
        // Both values go into one arg() call, so a percent sign followed by a digit in the version
        // or the translated text is not taken for a placeholder.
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
    case VTCommandSupportAndCommunity:
        // Looked up again rather than relying on the menu item having been disabled; without an
        // address the command does nothing.
        if (const QUrl url = supportCommunityURL(); !url.isEmpty())
            QDesktopServices::openUrl(url);
        break;
    case VTCommandInstallBrimlockAction:
        if (const QUrl url = brimlockActionURL(); !url.isEmpty())
            QDesktopServices::openUrl(url);
        break;
    default:
        break;
    }
}
