#pragma once

// Doubles shared by the image, collection and tracker tests.

#include "model/VTDocument.h"
#include "model/VTImageCollectionController.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"

#include <QString>

#include <string>
#include <vector>

namespace VTTest {

// Every notification of one name on the default centre while it lives.
class NotificationRecorder
{
public:
    explicit NotificationRecorder(const QString &name)
        : m_token(VTNotificationCenter::defaultCenter().addObserver(
              name, {}, [this](const VTNotification &notification) { notifications.push_back(notification); }))
    {
    }

    std::vector<VTNotification> notifications;

private:
    VTObserverToken m_token;
};

// A document with an undo manager of its own; the link flag is the test's to set.
struct DocumentWithUndo {
    VTUndoManager undo;
    VTDocument document;

    DocumentWithUndo() { document.setUndoManager(&undo); }
};

// Writes down every call the collection makes, in a form that reads well in failure messages.
class RecordingController : public VTImageCollectionController
{
public:
    void imageCollectionDidAdd(const VTFileReferences &references, const VTIndexSet &indexes) override
    {
        calls.push_back("didAdd " + std::to_string(references.size()) + " at " + str(indexes));
    }
    void imageCollectionWillRemove(const VTIndexSet &indexes) override { calls.push_back("willRemove " + str(indexes)); }
    void imageCollectionDidRemove(const VTIndexSet &indexes) override { calls.push_back("didRemove " + str(indexes)); }
    void imageCollectionDidMove(const VTIndexSet &indexes, qsizetype toIndex) override
    {
        calls.push_back("didMove " + str(indexes) + " to " + std::to_string(toIndex));
    }
    void imageCollectionDidMove(qsizetype startIndex, const VTIndexSet &toIndexes) override
    {
        calls.push_back("didMove from " + std::to_string(startIndex) + " to " + str(toIndexes));
    }

    static std::string str(const VTIndexSet &indexes) { return indexes.toString().toStdString(); }

    std::vector<std::string> calls;
};

} // namespace VTTest
