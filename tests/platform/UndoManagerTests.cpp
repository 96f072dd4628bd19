/*
 * Exercises an undo manager against a small QObject model: results of undo and redo, menu titles,
 * grouping, target lifetime and change signals. The first test is driven by a table: small
 * factories build steps, each a closure that takes a Fixture, and every row runs its steps in
 * order on a fixture of its own. Later tests set up their situation directly because they need
 * custom inverses, several targets or control over when an object dies. While grouping by event is
 * on, spinning the event loop once closes the turn's group, so the place of those calls decides
 * which changes share a step.
 */
#include "platform/VTUndoManager.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace {

// A model object in miniature: its setters register their own inverse by key before they store
// the new value, so undo and redo pass through the same setters.
class Swatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    explicit Swatch(VTUndoManager *undoManager) : m_undoManager(undoManager) {}

    int width() const { return m_width; }
    // A named step, like every user-visible model setter.
    void setWidth(int width)
    {
        // Saves the old value, so the order of registrations matters: setWidth(1) then setWidth(2)
        // from 0 register 0 and then 1, and undoing both newest first sets 1, then 0.
        m_undoManager->registerUndoSetValue(this, QStringLiteral("width"), m_width);
        // Comes after the registration, which opens the automatic group if none is open. Called
        // first, with no group open, it would rename the newest finished step instead.
        m_undoManager->setActionName(QStringLiteral("Width"));
        m_width = width;
    }

    QString title() const { return m_title; }
    // Registers without naming, like the linked twin a named setter changes along with itself.
    void setTitle(const QString &title)
    {
        m_undoManager->registerUndoSetValue(this, QStringLiteral("title"), m_title);
        m_title = title;
    }

private:
    // Not owned. The setters call through it, so the manager must be alive whenever one runs,
    // replays included.
    VTUndoManager *m_undoManager;
    int m_width = 0;
    QString m_title;
};

struct Fixture {
    // Declared before the swatch, which takes its address; members are destroyed in reverse order,
    // so the swatch goes while the manager still exists.
    VTUndoManager undo;
    Swatch swatch{&undo};
};

// One entry of a scripted sequence. The text only labels failures; the closure receives the
// fixture as an argument, so a step keeps no state of its own and can be reused in many rows.
struct Step {
    std::string text;
    std::function<void(Fixture &)> run;
};

Step width(int value)
{
    return {"width " + std::to_string(value), [value](Fixture &f) { f.swatch.setWidth(value); }};
}
Step title(const char *value)
{
    // The closure keeps the pointer and not a copy of the characters, so callers must pass text
    // that outlives the step, such as a string literal.
    return {std::string("title ") + value, [value](Fixture &f) { f.swatch.setTitle(QString::fromUtf8(value)); }};
}
Step name(const char *value)
{
    return {std::string("name ") + value, [value](Fixture &f) { f.undo.setActionName(QString::fromUtf8(value)); }};
}
// Ends the current event-loop turn, which closes the automatic group.
const Step turn{"turn", [](Fixture &) { VTTest::spinEventLoopOnce(); }};
const Step begin{"begin", [](Fixture &f) { f.undo.beginUndoGrouping(); }};
const Step end{"end", [](Fixture &f) { f.undo.endUndoGrouping(); }};
const Step closeAll{"close all", [](Fixture &f) { f.undo.closeAllGroups(); }};
const Step undo{"undo", [](Fixture &f) { f.undo.undo(); }};
const Step redo{"redo", [](Fixture &f) { f.undo.redo(); }};
const Step disable{"disable", [](Fixture &f) { f.undo.disableUndoRegistration(); }};
const Step enable{"enable", [](Fixture &f) { f.undo.enableUndoRegistration(); }};

// Checks the model and what the Edit menu would show.
Step expect(int expectedWidth, const char *undoTitle, const char *redoTitle, const char *expectedTitle = "")
{
    // Captures by value, since the arguments are gone when the step runs. A new swatch has a null
    // title, which QString compares equal to the empty default for expectedTitle.
    return {"expect", [=](Fixture &f) {
                EXPECT_EQ(f.swatch.width(), expectedWidth);
                EXPECT_EQ(f.swatch.title(), QString::fromUtf8(expectedTitle));
                EXPECT_EQ(f.undo.undoMenuItemTitle(), QString::fromUtf8(undoTitle));
                EXPECT_EQ(f.undo.redoMenuItemTitle(), QString::fromUtf8(redoTitle));
            }};
}
// Needed next to the title checks because an unnamed step and an empty history both show plain
// "Undo" or "Redo"; only these flags tell them apart.
Step can(bool canUndo, bool canRedo)
{
    return {"can", [=](Fixture &f) {
                EXPECT_EQ(f.undo.canUndo(), canUndo);
                EXPECT_EQ(f.undo.canRedo(), canRedo);
            }};
}
// Counts the automatic group as well as explicit ones: a change followed by begin gives 2, while
// begin with nothing open gives 1.
Step expectLevel(int level)
{
    return {"level " + std::to_string(level), [level](Fixture &f) { EXPECT_EQ(f.undo.groupingLevel(), level); }};
}
Step expectRegistration(bool enabled)
{
    return {"registration", [enabled](Fixture &f) { EXPECT_EQ(f.undo.isUndoRegistrationEnabled(), enabled); }};
}

struct Sequence {
    const char *name;
    std::vector<Step> steps;
};

} // namespace

TEST(VTUndoManager, Sequences)
{
    // Each row is a script read from left to right. In the row on matched disables, the first
    // enable still leaves registration off, so widths 1 and 2 are stored but not recorded;
    // width(3) then records 2, and undo lands on 2, not 0. In the row that splits the turn, end
    // closes the automatic group holding the title, so width(4) becomes a separate step and the
    // first undo leaves "edited" in place.
    const Sequence sequences[] = {
        {"changes in one turn undo together",
         {can(false, false), width(1), width(2), expectLevel(1), turn, expectLevel(0),
          expect(2, "Undo Width", "Redo"), can(true, false), undo, expect(0, "Undo", "Redo Width"),
          can(false, true), redo, expect(2, "Undo Width", "Redo"), can(true, false)}},
        {"changes in two turns undo separately",
         {width(1), turn, width(2), turn, undo, expect(1, "Undo Width", "Redo Width"),
          undo, expect(0, "Undo", "Redo Width"), redo, redo, expect(2, "Undo Width", "Redo")}},
        {"undo closes the group still open in this turn",
         {width(1), width(2), undo, expectLevel(0), expect(0, "Undo", "Redo Width"),
          turn, redo, expect(2, "Undo Width", "Redo")}},
        {"nested explicit groups spanning turns are one step",
         {begin, width(1), turn, begin, width(2), end, expectLevel(1), turn, width(3), end, turn,
          expectLevel(0), expect(3, "Undo Width", "Redo"), undo, expect(0, "Undo", "Redo Width")}},
        {"an explicit group inside the automatic one stays open past the turn",
         {width(1), begin, width(2), turn, expectLevel(2), end, expectLevel(1), turn, expectLevel(0),
          undo, expect(0, "Undo", "Redo Width")}},
        {"ending the automatic group and beginning another splits the turn",
         {title("edited"), end, begin, width(4), turn, expectLevel(0), undo,
          expect(0, "Undo", "Redo Width", "edited"), can(true, true), undo, expect(0, "Undo", "Redo", ""),
          can(false, true)}},
        {"closing every group ends the turn's group for good: a group begun after it spans turns",
         {title("edited"), begin, closeAll, expectLevel(0), begin, width(4), turn, expectLevel(1), width(5), turn,
          end, expectLevel(0), undo, expect(0, "Undo", "Redo Width", "edited"), undo,
          expect(0, "Undo", "Redo", "")}},
        {"an empty group is not kept",
         {width(1), turn, begin, name("Nothing"), end, turn, expect(1, "Undo Width", "Redo"),
          undo, expect(0, "Undo", "Redo Width")}},
        {"a new change clears the redo history",
         {width(1), turn, width(2), turn, undo, width(7), turn, expect(7, "Undo Width", "Redo"),
          undo, undo, expect(0, "Undo", "Redo Width")}},
        {"an unnamed registration keeps the step's name",
         {width(1), title("a"), turn, expect(1, "Undo Width", "Redo", "a"),
          undo, expect(0, "Undo", "Redo Width", ""), redo, expect(1, "Undo Width", "Redo", "a")}},
        {"an unnamed step has plain titles",
         {title("a"), turn, expect(0, "Undo", "Redo", "a"), can(true, false), undo,
          expect(0, "Undo", "Redo", ""), can(false, true)}},
        {"naming with no group open names the newest step",
         {width(1), turn, name("Resize"), expect(1, "Undo Resize", "Redo"),
          undo, expect(0, "Undo", "Redo Resize")}},
        {"registration is off until every disable is matched",
         {disable, disable, width(1), enable, expectRegistration(false), width(2), enable,
          expectRegistration(true), width(3), turn, undo, expect(2, "Undo", "Redo Width"), can(false, true)}},
        {"a surplus enable does not make later disables ineffective",
         {enable, disable, expectRegistration(false), width(1), turn, can(false, false), enable,
          expectRegistration(true)}},
        {"naming while registration is off leaves the earlier step's name",
         {width(1), turn, disable, width(2), name("Drag"), enable, expect(2, "Undo Width", "Redo"),
          undo, expect(0, "Undo", "Redo Width")}},
    };
    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Built anew for each row, so history, open groups and unmatched disables from one script
        // cannot affect the next.
        Fixture fixture;
        for (const Step &step : sequence.steps) {
            // Nested inside the row's trace, so a failed check reports both the sequence and the
            // step at which it happened.
            SCOPED_TRACE(step.text);
            step.run(fixture);
        }
    }
}

TEST(VTUndoManager, WithoutEventGroupingEachRegistrationOutsideAGroupIsAStep)
{
    Fixture f;
    // Without automatic groups no event loop turn is needed to finish a step. The setters register
    // 0 and then 1, so the two undo calls restore 1 and then 0.
    f.undo.setGroupsByEvent(false);
    f.swatch.setWidth(1);
    f.swatch.setWidth(2);
    EXPECT_EQ(f.undo.groupingLevel(), 0);
    f.undo.undo();
    EXPECT_EQ(f.swatch.width(), 1);
    f.undo.undo();
    EXPECT_EQ(f.swatch.width(), 0);
    // The setter names its change after registering it, when no group is open, so the name goes to
    // the step just made and follows it to the redo side.
    EXPECT_EQ(f.undo.redoActionName(), QStringLiteral("Width"));
}

TEST(VTUndoManager, ReplayRunsNewestFirstAndRegistersTheOppositeStep)
{
    VTUndoManager undo;
    QObject target;
    QStringList log;
    struct Flags { bool undoing, redoing, canUndo, canRedo; };
    std::vector<Flags> seen;
    // Each inverse registers its own opposite, the way "insert" and "remove" undo each other.
    std::function<void(const QString &)> record = [&](const QString &label) {
        log << label;
        // Samples the manager from inside a running inverse, the only moment at which the undoing
        // and redoing flags can be seen set.
        seen.push_back({undo.isUndoing(), undo.isRedoing(), undo.canUndo(), undo.canRedo()});
        // The label is copied because the closure runs long after this call's argument is gone.
        // Registering during undo fills the redo step, and during redo the undo step.
        undo.registerUndo(&target, [&, label] { record(label); });
    };
    // No turn passes between these two registrations, so they share one step and a single undo()
    // runs both.
    undo.registerUndo(&target, [&] { record(QStringLiteral("first")); });
    undo.registerUndo(&target, [&] { record(QStringLiteral("second")); });
    undo.setActionName(QStringLiteral("Insert Images"));
    undo.undo();
    EXPECT_EQ(log, (QStringList{"second", "first"}));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Insert Images"));
    EXPECT_FALSE(undo.canUndo());

    undo.redo();
    // The redo step holds the registrations in the order they were made during undo, so redo
    // runs them newest first again: the original order.
    EXPECT_EQ(log, (QStringList{"second", "first", "first", "second"}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Insert Images"));
    EXPECT_FALSE(undo.canRedo());

    // Two inverses replayed twice give four samples: indexes 0 and 1 come from the undo, 2 and 3
    // from the redo. The size is asserted first because the checks below depend on that split.
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].undoing, i < 2);
        EXPECT_EQ(seen[i].redoing, i >= 2);
        EXPECT_FALSE(seen[i].canUndo); // no undo or redo from inside one
        EXPECT_FALSE(seen[i].canRedo);
    }
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_FALSE(undo.isRedoing());
}

TEST(VTUndoManager, ReplayedStepKeepsItsNameWhenTheInverseNamesItself)
{
    // Undoing an insertion runs the removal, which names itself "Remove Images"; the menu must
    // still offer to redo the insertion.
    VTUndoManager undo;
    QObject collection;
    // Declared together because each closure refers to the other. Capture by reference lets insert
    // pick up the remove assigned after it, so neither may be called until both are set.
    std::function<void()> insert, remove;
    insert = [&] {
        undo.registerUndo(&collection, remove);
        undo.setActionName(QStringLiteral("Insert Images"));
    };
    remove = [&] {
        undo.registerUndo(&collection, insert);
        undo.setActionName(QStringLiteral("Remove Images"));
    };
    insert();
    VTTest::spinEventLoopOnce();
    // Runs remove, which registers insert as the redo step and then calls setActionName() with its
    // own name while the undo is still in progress.
    undo.undo();
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Insert Images"));
    undo.redo();
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Insert Images"));
}

TEST(VTUndoManager, RemoveAllActionsForOneTargetKeepsTheOthers)
{
    VTUndoManager undo;
    Swatch a(&undo), b(&undo);
    a.setWidth(1);
    b.setWidth(1);
    VTTest::spinEventLoopOnce();
    // The history now holds two steps: the first with a's and b's old width 0, the second with
    // only a's old width 1.
    a.setWidth(2); // a step with only a's change: it disappears below
    VTTest::spinEventLoopOnce();

    undo.removeAllActions(&a);
    ASSERT_TRUE(undo.canUndo());
    // Reaches b's change at once. Had the second step stayed behind empty, this call would have
    // been spent on it and b would still be 1. The first step has lost a's inverse, so a keeps 2.
    undo.undo();
    EXPECT_EQ(a.width(), 2);
    EXPECT_EQ(b.width(), 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());

    // Without a target the whole history goes, including the redo step that the undo above has
    // just made.
    undo.removeAllActions();
    EXPECT_FALSE(undo.canRedo());
}

TEST(VTUndoManager, StepsOfADestroyedTargetAreDropped)
{
    VTUndoManager undo;
    Swatch kept(&undo);
    auto *doomed = new Swatch(&undo);
    doomed->setWidth(1);
    kept.setWidth(1);
    VTTest::spinEventLoopOnce();
    // Makes a second step that holds nothing but this target, while the first step is shared with
    // the kept swatch.
    doomed->setWidth(2);
    VTTest::spinEventLoopOnce();

    delete doomed;
    undo.undo(); // the step that only held the destroyed target is gone
    EXPECT_EQ(kept.width(), 0);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(kept.width(), 1);

    // A target destroyed by a newer inverse of the very step being undone.
    auto *closedByUndo = new Swatch(&undo);
    closedByUndo->setWidth(3);
    // Registered after the width change in the same step, so it runs first on undo and the width
    // inverse that follows has already lost its target.
    undo.registerUndo(&kept, [closedByUndo] { delete closedByUndo; });
    undo.undo(); // must not reach the destroyed swatch
    // The deletion registers no opposite and the width setter does not run, so this undo leaves
    // nothing to redo.
    EXPECT_FALSE(undo.canRedo());
}

TEST(VTUndoManager, SharedTargetLivesAsLongAsTheHistoryHoldsIt)
{
    // Like removed images, whose only owner is the step that inserts them again.
    VTUndoManager undo;
    // Returns a weak pointer so that the test can watch the swatch without keeping it alive: once
    // the local shared pointer is gone, the history is the only owner.
    const auto registerHeld = [&undo](int widthToRestore) {
        auto held = std::make_shared<Swatch>(&undo);
        Swatch *raw = held.get();
        // The closure takes a raw pointer, as the shared target passed beside it already keeps the
        // swatch alive for as long as the step exists.
        undo.registerUndo(std::shared_ptr<QObject>(held), [raw, widthToRestore] { raw->setWidth(widthToRestore); });
        VTTest::spinEventLoopOnce();
        return std::weak_ptr<Swatch>(held);
    };

    std::weak_ptr<Swatch> first = registerHeld(5);
    ASSERT_FALSE(first.expired());
    // The temporary from lock() lives until the end of this statement, so the swatch cannot die
    // during the call; it goes right after, when its last owner is released.
    undo.removeAllActions(first.lock().get());
    EXPECT_TRUE(first.expired());

    std::weak_ptr<Swatch> second = registerHeld(7);
    int widthDuringUndo = 0;
    QObject::connect(&undo, &VTUndoManager::changed, [&] {
        // The setter registers before it stores, so a signal sent at that point still reads 0.
        // Ending with 7 takes a later signal, sent after the inverse has finished and before the
        // swatch is released.
        if (const auto swatch = second.lock())
            widthDuringUndo = swatch->width();
    });
    undo.undo();
    EXPECT_EQ(widthDuringUndo, 7); // alive while its inverse ran
    // Its setter registered the redo step by plain pointer; nothing owns it after the undo, and
    // that redo step went with it instead of pointing at a dead object.
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(undo.canRedo());
}

TEST(VTUndoManager, AHistoryWhoseStepsOwnWatchedTargetsIsDestroyedSafely)
{
    // As a closing document's history holds an earlier theme document, which owns objects that
    // newer steps watch: taking the history down destroys them, and the manager hears that.
    auto undo = std::make_unique<VTUndoManager>();
    for (int step = 0; step < 20; ++step) {
        auto owner = std::make_shared<QObject>();
        // A child of the owner, so it is destroyed when the older step lets go of the owner, while
        // the newer step refers to it by plain pointer.
        auto *watchedByANewerStep = new QObject(owner.get());
        undo->registerUndo(std::shared_ptr<QObject>(owner), [] {});
        VTTest::spinEventLoopOnce();
        undo->registerUndo(watchedByANewerStep, [] {});
        VTTest::spinEventLoopOnce();
    }
    int changes = 0;
    // Connected only after the loop, because registrations signal too; the count covers the
    // teardown alone.
    QObject::connect(undo.get(), &VTUndoManager::changed, [&] { ++changes; });
    undo.reset(); // no step is reached while the history is taken down
    EXPECT_EQ(changes, 0);
}

TEST(VTUndoManager, UnknownKeyChangesNothing)
{
    VTUndoManager undo;
    Swatch swatch(&undo);
    undo.registerUndoSetValue(&swatch, QStringLiteral("widht"), 3);
    undo.undo();
    EXPECT_EQ(swatch.width(), 0);
    // QObject::setProperty() adds a dynamic property when the name is not declared, so a
    // misspelled key written without a check would show up here.
    EXPECT_TRUE(swatch.dynamicPropertyNames().isEmpty());
}

TEST(VTUndoManager, MenuTitles)
{
    const struct {
        const char *actionName, *undoTitle, *redoTitle;
    } cases[] = {
        {"", "Undo", "Redo"},
        {"Change Theme", "Undo Change Theme", "Redo Change Theme"},
        {"50%@ Zoom", "Undo 50%@ Zoom", "Redo 50%@ Zoom"}, // the name is not a format
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.actionName);
        const QString name = QString::fromUtf8(c.actionName);
        // Both title functions are static and work from the name alone, so no manager or history
        // is needed.
        EXPECT_EQ(VTUndoManager::undoMenuTitleForUndoActionName(name), QString::fromUtf8(c.undoTitle));
        EXPECT_EQ(VTUndoManager::redoMenuTitleForUndoActionName(name), QString::fromUtf8(c.redoTitle));
    }
}

TEST(VTUndoManager, ChangedIsSignalledForTheEditMenu)
{
    Fixture f;
    int changes = 0;
    QObject::connect(&f.undo, &VTUndoManager::changed, [&] { ++changes; });
    // The cases share one fixture and depend on their order: the change opens a group, the turn
    // closes it into a step, naming and undo need that step, redo needs the undo, and removing
    // needs a history that is not empty.
    const struct {
        const char *what;
        std::function<void()> action;
    } cases[] = {
        {"registration", [&] { f.swatch.setWidth(1); }},
        {"end of turn", [] { VTTest::spinEventLoopOnce(); }},
        {"naming", [&] { f.undo.setActionName(QStringLiteral("Resize")); }},
        {"undo", [&] { f.undo.undo(); }},
        {"redo", [&] { f.undo.redo(); }},
        {"removing", [&] { f.undo.removeAllActions(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before each action so that signals from the previous case do not count. One signal
        // or several are accepted, as the menu only has to be told at least once.
        changes = 0;
        c.action();
        EXPECT_GT(changes, 0);
    }
}

#include "UndoManagerTests.moc"

TEST(VTUndoManager, RegistrationsFromAnotherThreadAreIgnored)
{
    VTUndoManager manager;
    QObject target;
    std::thread job([&] {
        manager.registerUndo(&target, [] {});
        manager.setActionName(QStringLiteral("From a job"));
    });
    // Joined before anything is checked, so both calls have returned and the manager is not used
    // from two threads at once.
    job.join();
    // Lets anything the calls may have posted to this thread run before the history is found
    // empty.
    VTTest::spinEventLoopOnce();
    EXPECT_FALSE(manager.canUndo());
    EXPECT_TRUE(manager.undoActionName().isEmpty());
}
