/*
 * Judges how photo imports land in an open gallery while other work goes on in it. Each import's
 * files sit in a folder of their own behind a gate, so a test decides when it may go on. The
 * document's signals do the rest: an insertion of awaited photos opens a landing with a snapshot
 * of the gallery, and the end of the import compares the result with it. Call watch first, then
 * holdNewPhotos followed by asked for each import, and collect the outcome with takeFault.
 */
#include "Landings.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTImportProgressView.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUndoManager.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// A field the user types into: what it holds must survive whatever lands meanwhile.
QString editedText(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget); line && !line->isReadOnly())
        return line->text();
    if (auto *text = qobject_cast<QPlainTextEdit *>(widget); text && !text->isReadOnly())
        return text->toPlainText();
    return QString();
}

bool isEditableField(QWidget *widget)
{
    // qobject_cast gives null for a null widget, so having no focus at all counts as not editable.
    auto *line = qobject_cast<QLineEdit *>(widget);
    auto *text = qobject_cast<QPlainTextEdit *>(widget);
    return (line && !line->isReadOnly()) || (text && !text->isReadOnly());
}

QString describe(const QList<qsizetype> &indexes)
{
    QStringList texts;
    for (qsizetype index : indexes)
        texts << QString::number(index);
    return texts.join(QStringLiteral(", "));
}

} // namespace

Landings::Landings() = default;

Landings::~Landings()
{
    // Disconnected before the gate opens, so that imports let through by it no longer reach these
    // handlers.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_gate.open();
}

void Landings::watch(VTAppDocument *document, std::function<void(const QString &)> note)
{
    m_note = std::move(note);
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Cleared along with the rest so that takeFault connects to the next document's progress view.
    m_stopConnection = {};
    m_document = document;
    if (!document)
        return;
    const std::shared_ptr<VTItemViewContents> contents = document->itemViewContents();
    m_connections << connect(contents.get(), &VTItemViewContents::contentItemsInserted, this, &Landings::itemsInserted)
                  << connect(contents.get(), &VTItemViewContents::contentItemsRemoved, this, &Landings::itemsRemoved)
                  << connect(contents.get(), &VTItemViewContents::selectedContentItemsChanged, this,
                             &Landings::selectionChanged)
                  << connect(document->undoManager(), &VTUndoManager::done, this, &Landings::stepBegun)
                  << connect(document, &VTAppDocument::importFinished, this, [this] {
                         // An import can finish with no landing open, and endLanding reads
                         // m_landing without checking it.
                         if (m_landing)
                             endLanding();
                     });
}

QList<QUrl> Landings::holdNewPhotos(int count)
{
    Ask ask;
    ask.number = int(m_asks.size()) + 1;
    ask.folder = m_photos.filePath(QStringLiteral("import-%1").arg(ask.number, 3, 10, QLatin1Char('0')));
    QDir().mkpath(ask.folder);
    // The folder is held before its URLs are handed out, so no import can get ahead of the gate.
    m_gate.hold(ask.folder);
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        // A small photo of its own: a colour per import, shaded per photo, in two formats.
        QImage image(48 + 8 * i, 36, QImage::Format_RGB32);
        // The hue moves by 47 per import and wraps at 360: import 8 gets 376 % 360 = 16, and its
        // square the opposite hue, 196.
        image.fill(QColor::fromHsv((ask.number * 47) % 360, 150, 120 + 30 * i));
        QPainter(&image).fillRect(4, 4, 12, 12, QColor::fromHsv((ask.number * 47 + 180) % 360, 200, 220));
        const QString path = QStringLiteral("%1/photo-%2.%3").arg(ask.folder).arg(i + 1).arg(i % 2 ? "png" : "jpg");
        image.save(path);
        ask.files << path;
        urls << QUrl::fromLocalFile(path);
    }
    m_asks.push_back(std::move(ask));
    // m_held and m_landing keep pointers into m_asks, so its container must leave elements where
    // they are when it grows.
    m_held.push_back(&m_asks.back());
    return urls;
}

void Landings::asked(Placement placement, bool certain)
{
    if (m_asks.empty())
        return;
    // Applies to the newest import, so it has to be called before the next holdNewPhotos. An
    // import never marked as asked is left out of the order check.
    Ask &ask = m_asks.back();
    ask.asked = true;
    ask.placement = placement;
    ask.certain = certain;
}

QString Landings::releaseOldest()
{
    if (m_held.empty())
        return QString();
    Ask *ask = m_held.front();
    m_held.pop_front();
    m_gate.release(ask->folder);
    return QStringLiteral("import %1").arg(ask->number);
}

bool Landings::waitForLanding(int milliseconds)
{
    // Counts landings already judged: one that ended before this call does not satisfy the wait,
    // and one still open does so only once endLanding has run.
    const int seen = m_landingsSeen;
    return QTest::qWaitFor([this, seen] { return m_landingsSeen > seen; }, milliseconds);
}

void Landings::releaseAll()
{
    // Opening the gate frees every folder at once, so the queue of held imports is emptied with
    // it.
    m_gate.open();
    m_held.clear();
    (void)QTest::qWaitFor([this] { return !m_document || !m_document->isImporting(); }, 20000);
    if (m_landing)
        endLanding();
}

void Landings::documentClosed()
{
    // Dropped without being judged, since endLanding needs the document that is now going away.
    m_landing.reset();
    for (Ask &ask : m_asks) {
        if (ask.asked && !ask.landed)
            ask.stopped = true;
    }
    // The callback is passed by value, so watch moves from a copy and m_note survives.
    watch(nullptr, m_note);
}

void Landings::buttonPressed()
{
    m_gesture = Gesture{true};
}

void Landings::buttonReleased()
{
    // Steps on both sides of a landing mean one gesture became several: 1 before and 1 after
    // fails, while 2 before and 0 after passes.
    if (m_gesture.landed && m_gesture.stepsBeforeLanding > 0 && m_gesture.stepsAfterLanding > 0)
        fail(QStringLiteral("an import landing while the mouse button was down split the gesture's undo step "
                            "(%1 steps before the landing, %2 after)")
                 .arg(m_gesture.stepsBeforeLanding)
                 .arg(m_gesture.stepsAfterLanding));
    m_gesture = Gesture{};
}

void Landings::typing(QWidget *field, const QString &key)
{
    m_typingField = field;
    // A null field ends the typing: with the key empty, itemsRemoved accepts removals again.
    m_typingKey = field ? key : QString();
}

QWidget *Landings::fieldKeptWhileOthersWereChosen() const
{
    return m_fieldKept && focusedFieldOfWindow() == m_fieldKept ? m_fieldKept.data() : nullptr;
}

QWidget *Landings::focusedFieldOfWindow() const
{
    // Asks the window rather than the application, so the field is found even while another window
    // is active.
    QWidget *window = m_document ? m_document->window() : nullptr;
    QWidget *focus = window ? window->focusWidget() : nullptr;
    return isEditableField(focus) ? focus : nullptr;
}

QString Landings::takeFault()
{
    // An import's end is announced after its photos went in; one that did not say so still ends.
    if (m_landing)
        endLanding();
    // The progress view may not exist yet when watch runs, so each call tries again until the
    // connection is made.
    if (m_document && m_document->importProgressView() && !m_stopConnection) {
        m_stopConnection = connect(m_document->importProgressView(), &VTImportProgressView::stopClicked, this,
                                   &Landings::stopped);
        m_connections << m_stopConnection;
    }
    if (!fieldKeptWhileOthersWereChosen())
        m_fieldKept = nullptr;
    m_photosWentIn = false;
    // Reading the fault also clears it, which makes room for fail to record the next one.
    return std::exchange(m_fault, QString());
}

Landings::Ask *Landings::askOfFile(const QString &path)
{
    for (Ask &ask : m_asks) {
        // The slash keeps folders apart when one name begins another: "import-100" would otherwise
        // also match files in "import-1000".
        if (path.startsWith(ask.folder + QLatin1Char('/')))
            return &ask;
    }
    return nullptr;
}

void Landings::itemsInserted(const VTIndexSet &indexes)
{
    m_photosWentIn = true;
    // While a landing is open, further insertions belong to it and must not replace its snapshot.
    if (m_landing || !m_document)
        return;
    const std::shared_ptr<VTItemViewContents> contents = m_document->itemViewContents();
    Ask *ask = nullptr;
    for (qsizetype index : indexes) {
        VTGridViewItem *item = contents->itemAtIndex(index);
        Ask *of = item ? askOfFile(item->filePath()) : nullptr;
        // Photos of an import that landed before come back by Undo, Redo, a paste or a move.
        if (of && !of->landed)
            ask = of;
    }
    if (!ask)
        return;

    // The gallery as it was before the photos went in: the insertion leaves the selection and
    // the photo chosen last as they were until the new photos are chosen.
    Landing landing;
    landing.ask = ask;
    // The photos are already in, so they are subtracted: 10 items after 3 went in gives 7 before.
    landing.countBefore = contents->itemCount() - indexes.count();
    const qsizetype last = contents->lastSelectedItemIndex();
    // -1 stands for no photo chosen, which makes endLanding expect the photos at the end.
    landing.lastChosenBefore = contents->hasSelection() && last >= 0 && last < landing.countBefore ? last : -1;
    // Only steps begun from here until the landing ends are counted as the import's.
    landing.stepsBefore = m_steps;
    landing.registrationOn = m_document->undoManager()->isUndoRegistrationEnabled();
    QWidget *focus = QApplication::focusWidget();
    if (isEditableField(focus) && m_document->window() && m_document->window()->isAncestorOf(focus)) {
        landing.inField = true;
        landing.field = focus;
        landing.fieldText = editedText(focus);
    }
    for (const Ask &earlier : m_asks) {
        // Import 3 landing while import 2 is still awaited is a fault, unless import 2 was stopped
        // or was not certain to land.
        if (earlier.number < ask->number && earlier.asked && earlier.certain && !earlier.landed && !earlier.stopped) {
            fail(QStringLiteral("import %1 landed before import %2, which was asked for before it")
                     .arg(ask->number)
                     .arg(earlier.number));
            break;
        }
    }
    m_landing = landing;
}

void Landings::endLanding()
{
    // Copied and reset first, so the landing is already closed while it is being judged.
    const Landing landing = *m_landing;
    m_landing.reset();
    Ask &ask = *landing.ask;
    ask.landed = true;
    ++m_landingsSeen;
    const QString name = QStringLiteral("import %1").arg(ask.number);

    const std::shared_ptr<VTItemViewContents> contents = m_document->itemViewContents();
    // Positions follow the order of the files asked for. A missing photo adds none, so the list
    // comes out short and fails the size check below.
    QList<qsizetype> at;
    for (const QString &file : std::as_const(ask.files)) {
        for (qsizetype index = 0; index < contents->itemCount(); ++index) {
            if (contents->itemAtIndex(index)->filePath() == file) {
                at << index;
                break;
            }
        }
    }
    if (m_note)
        m_note(QStringLiteral("  %1 landed at %2").arg(name, describe(at)));
    // Whole means consecutive and in order: 4, 5, 6 passes, while 4, 6, 5 does not.
    bool whole = at.size() == ask.files.size();
    for (qsizetype i = 1; whole && i < at.size(); ++i)
        whole = at.at(i) == at.first() + i;
    if (!whole) {
        fail(QStringLiteral("%1's %2 photos landed apart or out of their order: at %3")
                 .arg(name)
                 .arg(ask.files.size())
                 .arg(describe(at)));
    } else if (ask.placement != Placement::AtAGap) {
        // With photo 2 chosen last the import belongs at 3; with nothing chosen in a gallery of 7
        // it belongs at 7. For AtAGap only the run itself is checked.
        const bool afterChosen = ask.placement == Placement::AfterTheLastChosen && landing.lastChosenBefore >= 0;
        const qsizetype expected = afterChosen ? landing.lastChosenBefore + 1 : landing.countBefore;
        if (at.first() != expected)
            fail(QStringLiteral("%1 landed at %2 instead of %3 (%4, in a gallery of %5)")
                     .arg(name)
                     .arg(at.first())
                     .arg(expected)
                     .arg(afterChosen ? QStringLiteral("after the photo chosen last, %1").arg(landing.lastChosenBefore)
                                      : QStringLiteral("at the end"))
                     .arg(landing.countBefore));
    }

    // With the history recording, exactly one step has to begin during the landing; none is as
    // much a fault as two.
    const int steps = m_steps - landing.stepsBefore;
    if (!landing.registrationOn)
        fail(QStringLiteral("%1 landed while the history took nothing (a gesture under way); %2 undo steps began as it "
                            "landed")
                 .arg(name)
                 .arg(steps));
    else if (steps != 1)
        fail(QStringLiteral("%1 landed as %2 undo steps instead of one of its own").arg(name).arg(steps));

    // Whether the field still exists is tested first, because the later branches read from it.
    if (landing.inField) {
        QWidget *focus = QApplication::focusWidget();
        if (!landing.field)
            fail(QStringLiteral("the field being typed into went when %1 landed").arg(name));
        else if (focus != landing.field)
            fail(QStringLiteral("%1 landing took the focus from the %2 being typed into (to %3)")
                     .arg(name, QLatin1String(landing.field->metaObject()->className()),
                          focus ? QLatin1String(focus->metaObject()->className()) : QLatin1String("nothing")));
        else if (editedText(focus) != landing.fieldText)
            fail(QStringLiteral("%1 landing changed the text being typed from \"%2\" to \"%3\"")
                     .arg(name, landing.fieldText, editedText(focus)));
    }

    // Set only once the landing is over, so later steps of the gesture count as after it.
    if (m_gesture.down)
        m_gesture.landed = true;
}

void Landings::itemsRemoved(const VTIndexSet &indexes)
{
    // A key is set only while typing is under way, when a removal means the keystroke reached the
    // gallery instead of the field.
    if (!m_typingKey.isEmpty())
        fail(QStringLiteral("%1 photos were removed by %2 typed into a %3")
                 .arg(indexes.count())
                 .arg(m_typingKey, m_typingField ? QLatin1String(m_typingField->metaObject()->className())
                                                 : QLatin1String("field that went")));
}

void Landings::selectionChanged()
{
    const VTUndoManager *history = m_document ? m_document->undoManager() : nullptr;
    const bool replaying = history && (history->isUndoing() || history->isRedoing());
    // m_photosWentIn stays set until takeFault, so a selection made after the landing has ended
    // still counts as caused by it.
    if (QWidget *field = focusedFieldOfWindow(); field && (m_dropping || m_landing || m_photosWentIn || replaying))
        m_fieldKept = field;
}

void Landings::stepBegun()
{
    ++m_steps;
    // Steps begun during a landing are the import's own and stay out of the gesture's counts.
    if (m_gesture.down && !m_landing)
        ++(m_gesture.landed ? m_gesture.stepsAfterLanding : m_gesture.stepsBeforeLanding);
}

void Landings::stopped()
{
    // Stop drops every import running or waiting: none of them lands.
    for (Ask &ask : m_asks) {
        // Stopped imports are no longer awaited, so a later one may land without an order fault.
        if (ask.asked && !ask.landed)
            ask.stopped = true;
    }
}

void Landings::fail(const QString &fault)
{
    // Only the first fault is kept until takeFault collects it; those that follow are dropped.
    if (m_fault.isEmpty())
        m_fault = fault;
}
