#pragma once

#include <QFrame>
#include <QPointer>

class VTGridViewItem;
class VTItemMetadataView;

// The thumbnail grid's metadata popover: a framed metadata view over the window, below the
// button that opened it (the grid keeps it beside its photo as the photo moves). It lives only as long as what it edits is on screen: `close()` writes
// what its fields hold to the item and hides it, and a press anywhere else in its window
// (but on the button that opened it, which closes it as a toggle) closes it too. Whatever closes
// it, it says so once with `closed()` and deletes itself on the next turn of the event loop.
// A popover holding the focus when it closes hands it to `focusReturn`.
class VTMetadataPopover : public QFrame
{
    Q_OBJECT

public:
    static constexpr int ContentWidth = 600;
    static constexpr int ContentHeight = 218;

    // A child of `sender`'s window, placed below `sender` (above it where the window ends),
    // showing `item`.
    VTMetadataPopover(VTGridViewItem *item, bool readOnly, QWidget *sender, QWidget *focusReturn);
    ~VTMetadataPopover() override;

    VTItemMetadataView *metadataView() const { return m_view; }
    VTGridViewItem *item() const;

    // Places it centred below `anchor`, or above it where `bounds` end below, within `bounds` as
    // far as they allow (both rectangles of the window): first below the button that opens it, in
    // the window, then where the grid keeps it as its photo moves, in the grid's part in sight.
    void placeBeside(const QRect &anchor, const QRect &bounds);

    void close();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VTItemMetadataView *m_view;
    QPointer<QWidget> m_sender;
    QPointer<QWidget> m_focusReturn;
    bool m_closed = false;
};
