#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QMimeData;
class QPalette;
class VTItemViewContents;
class VTItemViewDocument;

// Takes image files dropped anywhere over the window's panels where no browser view takes them
// itself (the live preview, and the list while it has items): while an acceptable file drag
// hovers it tints the whole area and shows the drop picture; a drop appends the files to the
// gallery through the shared contents.
//
// A widget transparent for the mouse gets no drag events either, so the overlay stays hidden
// the rest of the time (clicks and the wheel reach what lies below). An event filter on the
// widgets it covers raises it at the first acceptable file drag; from then on it takes the drag
// itself, and leaving or dropping hides it again. The focus is where it was after a drop.
//
// It fills its parent and follows its size. GUI thread only.
class VTDragOverlayView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    static constexpr int DropImageInset = 40;
    static constexpr double DropImageOpacity = 0.8;

    VTDragOverlayView(VTItemViewContents *contents, QWidget *parent);
    ~VTDragOverlayView() override;

    VTItemViewContents *itemViewContents() const { return m_contents; }
    VTItemViewDocument *document() const { return m_document; }
    void setDocument(VTItemViewDocument *document) { m_document = document; }

    // The tint: "#111111" in a dark palette (its window colour darker than its text), else
    // "#EAEAEA", both at 90 % opacity.
    static QColor overlayBackgroundColor(const QPalette &palette);

    bool readOnly() const { return m_readOnly; }
    // Read-only switches file drags off first; leaving read-only does not switch them back on
    // (the document does when it next decides).
    void setReadOnly(bool readOnly);
    bool shouldHandleFileImportDrags() const { return m_shouldHandle; }
    // Never on while read-only; off hides the overlay.
    void setShouldHandleFileImportDrags(bool handle);
    bool inFileImportDrag() const { return m_inFileImportDrag; }

    // Watches `widget` and everything inside it, now and later, for file drags. The widget is
    // made to take drops, so that drags over its parts that do not still reach the watch.
    void coverWidget(QWidget *widget);

signals:
    void readOnlyChanged(bool readOnly);
    void inFileImportDragChanged(bool inDrag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool accepts(const QMimeData *data, Qt::DropActions offered) const;
    void setInFileImportDrag(bool inDrag);
    void raiseForDrag();
    void endDrag();
    void watch(QWidget *widget);
    bool coveredDragEvent(QEvent *event);
    void performDrop(QDropEvent *event);

    VTItemViewContents *m_contents;
    VTItemViewDocument *m_document = nullptr;
    bool m_readOnly = false;
    bool m_shouldHandle = false;
    bool m_inFileImportDrag = false;
    // Whether the overlay itself has heard the drag enter since it was raised.
    bool m_dragTakenOver = false;
    QPointer<QWidget> m_focusBeforeDrop;
};
