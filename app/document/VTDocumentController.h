#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QWidget;
class VTAppDocument;
class VTError;

// The open documents of the application: makes new ones with their untitled names, opens files
// (a file already open is raised, not opened twice), keeps the Open Recent list, reopens the
// recovery copies a crash left behind and closes everything on quit.
class VTDocumentController : public QObject
{
    Q_OBJECT

public:
    static VTDocumentController &shared();

    QList<VTAppDocument *> documents() const { return m_documents; }
    VTAppDocument *documentForURL(const QUrl &url) const;

    // Each shows its window; on failure the reason is shown and null returned. A file that
    // cannot be opened is named, with what is wrong in words a user can act on.
    VTAppDocument *newDocument();
    VTAppDocument *openDocument(const QUrl &url);
    void openDocumentWithDialog(QWidget *parent);

    // The names untitled documents get: "Untitled", "Untitled 2", ...
    QString nextUntitledName();

    // The Open Recent list, newest first, at most ten entries.
    static constexpr int MaximumRecentDocuments = 10;
    QStringList recentDocumentPaths() const;
    void noteRecentDocument(const QUrl &url);
    void clearRecentDocuments();

    // Opens each recovery copy whose writer has gone (a copy of the program that crashed or was
    // killed) as an edited document named after the gallery it came from, holding the copy from
    // then on; returns how many opened. Copies other running copies of the program hold stay theirs.
    int reopenRecoveredDocuments();

    // Quitting: asks every edited document in turn (Save / Don't Save / Cancel) and closes nothing
    // until all have answered, asking again about one that changed after its turn; false at the
    // first Cancel, with every window still open and every job still running. Then cancels the
    // running jobs without a further question (quitting asked once for all of them) and closes
    // every document.
    bool closeAllDocuments();
    // Closes and deletes every document without asking (shutdown).
    void discardAllDocuments();

    // How errors reach the user; tests may replace it.
    using ErrorPresenter = std::function<void(const VTError &, QWidget *)>;
    void setErrorPresenter(ErrorPresenter presenter) { m_presentError = std::move(presenter); }
    void presentError(const VTError &error, QWidget *parent) const;
    // The alert every document error is told in: its description, then its reason (or else what
    // to do about it), the technical cause under "Show Details".
    static void showErrorAlert(const VTError &error, QWidget *parent, const QString &title);

signals:
    void documentsChanged();

private:
    VTDocumentController();
    VTAppDocument *adopt(std::unique_ptr<VTAppDocument> document);

    QList<VTAppDocument *> m_documents;
    int m_untitledCount = 0;
    ErrorPresenter m_presentError;
};
