#pragma once

#include "support/FileWorkGate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

class VTAppDocument;
class VTIndexSet;

// Imports that land while the user works: the photos a random user brings in (dropped from a
// file manager or pasted), each import's file work held until a later step lets it go, and the
// rules a landing keeps, checked as it happens:
// - its photos come in whole and in their order, where they were asked to go as the gallery is
//   when they land (at the end; after the photo chosen last, or at the end when none is), and
//   after every import asked before them;
// - it is one undo step of its own: it opens a step, merges into none, and a gesture under way
//   (a mouse button down) keeps its step whole;
// - a text field being typed into keeps the focus and its text.
// Also, whatever lands: no key typed into a text field removes photos (Backspace, Delete, Cut
// belong to the field).
//
// The random user tells it what its hands do (a button down, a key typed into a field); the
// imports it holds follow from the actions alone, so a seed replays them.
class Landings : public QObject
{
public:
    // Where an import was asked to put its photos: a drop on the list or the preview appends,
    // a paste goes after the photo chosen last; a drop on the grid goes into the gap under the
    // pointer, which is not checked here.
    enum class Placement { AtTheEnd, AfterTheLastChosen, AtAGap };

    Landings();
    ~Landings() override;

    // Follows this document (its items, its history, its imports) from now on; each landing is
    // told to `note` as it ends, for the run's log.
    void watch(VTAppDocument *document, std::function<void(const QString &)> note = {});

    // `count` new photos in a folder of their own, their file work held; their URLs, in order.
    QList<QUrl> holdNewPhotos(int count);
    // The photos held last were asked for: `certain` for a drop the window took; a paste may
    // have gone into a text field instead, and then they never land.
    void asked(Placement placement, bool certain);
    // Lets the oldest held import's files be read: "import 3", or empty when none is held.
    QString releaseOldest();
    int heldCount() const { return int(m_held.size()); }
    // The number of the import held last ("import 3").
    int latestImport() const { return int(m_asks.size()); }
    // Runs the event loop until an import lands or `milliseconds` pass; whether one landed.
    bool waitForLanding(int milliseconds);
    // Lets every file through and waits (a while) for the imports to end.
    void releaseAll();
    // The document was closed: what was asked of it and has not landed never will.
    void documentClosed();

    // The user's hands.
    void buttonPressed();
    void buttonReleased();
    // A key about to be typed into `field` (null: the typing ended).
    void typing(QWidget *field, const QString &key);
    // Files from elsewhere are being dropped on the window (false: the drop ended).
    void dropping(bool dropping) { m_dropping = dropping; }

    // The field that kept the focus while a drop, a landing (also of a file manager's copy pasted
    // once more), an undo or a redo chose other photos, as long as it still has it: the user types
    // on where they were, though that row is no longer chosen. Undo reaches the document's history
    // from a field with no typing of its own to undo.
    QWidget *fieldKeptWhileOthersWereChosen() const;

    // After each action: ends a landing whose end was not announced, and answers the first broken
    // rule since the last call (empty when none).
    QString takeFault();

private:
    struct Ask
    {
        int number = 0;
        QString folder;
        QStringList files;
        Placement placement = Placement::AtTheEnd;
        bool asked = false;
        bool certain = false;
        bool landed = false;
        bool stopped = false;
    };
    struct Landing
    {
        Ask *ask = nullptr;
        qsizetype countBefore = 0;
        qsizetype lastChosenBefore = -1;
        int stepsBefore = 0;
        bool registrationOn = true;
        bool inField = false;
        QPointer<QWidget> field;
        QString fieldText;
    };
    struct Gesture
    {
        bool down = false;
        bool landed = false;
        int stepsBeforeLanding = 0;
        int stepsAfterLanding = 0;
    };

    void itemsInserted(const VTIndexSet &indexes);
    void itemsRemoved(const VTIndexSet &indexes);
    void selectionChanged();
    void stepBegun();
    void endLanding();
    void stopped();
    void fail(const QString &fault);
    Ask *askOfFile(const QString &path);
    // The document window's field with the focus, or the one that gets it back once the window is
    // active again (a menu or a dialog has the keys meanwhile).
    QWidget *focusedFieldOfWindow() const;

    QTemporaryDir m_photos;
    VTTest::FileWorkGate m_gate{VTTest::FileWorkGate::HoldOnlyFolders};
    QPointer<VTAppDocument> m_document;
    std::function<void(const QString &)> m_note;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_stopConnection;
    std::deque<Ask> m_asks;
    std::deque<Ask *> m_held;
    std::optional<Landing> m_landing;
    int m_landingsSeen = 0;
    int m_steps = 0;
    Gesture m_gesture;
    QPointer<QWidget> m_typingField;
    QString m_typingKey;
    bool m_dropping = false;
    // Photos went in since the last step's check; choosing them is not the field's doing.
    bool m_photosWentIn = false;
    QPointer<QWidget> m_fieldKept;
    QString m_fault;
};
