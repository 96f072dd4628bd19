#pragma once

#include "browser/VTGridViewItem.h"
#include "platform/VTEditor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class VTGridViewItem;

// What the owner of a metadata view (the list, or the grid's popover) does for its buttons.
class VTItemMetadataViewDelegate
{
public:
    virtual ~VTItemMetadataViewDelegate() = default;
    virtual void relocateItemImage(VTGridViewItem *item) = 0;
    virtual void showItemInFileManager(VTGridViewItem *item) = 0;
};

// The texts of one item for editing: an optional thumbnail, the title and the link in line
// fields, the description in a multi-line field, and buttons to relocate the image's file and to
// show it in the file manager. Serves as a row of the list and as the grid's metadata popover.
//
// The fields are bound both ways to the item's title, itemDescription and linkURL. An edit is
// written to the item when editing ends (Return, or the field losing the focus), so one edit is
// one undo step on the image however many keys were typed. The thumbnail follows the item's
// thumb and file status (the missing-file picture while the file is gone); those changes may be
// announced from the thumbnail cache's thread and are applied on the GUI thread.
//
// `readOnly` (bound to a bindee's "readOnly" when one is given) makes the fields read-only and
// relocating unavailable; so does having no item, or an item that was destroyed. With a `subviewMaxWidth`, the content is at most that wide and centred;
// 0 fills the view. The delegate is not owned: its owner owns this view.
class VTItemMetadataView : public QWidget, public VTEditor
{
    Q_OBJECT
    Q_INTERFACES(VTEditor)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString itemDescription READ itemDescription WRITE setItemDescription NOTIFY itemDescriptionChanged)
    Q_PROPERTY(QString linkURL READ linkURL WRITE setLinkURL NOTIFY linkURLChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    explicit VTItemMetadataView(bool showImageView = true, QWidget *parent = nullptr);
    ~VTItemMetadataView() override;

    VTGridViewItem *objectValue() const { return m_item; }
    // Ends editing in progress for the previous item, then shows `item` (null shows nothing).
    void setObjectValue(VTGridViewItem *item);

    QObject *readOnlyBindee() const { return m_readOnlyBindee; }
    void setReadOnlyBindee(QObject *bindee);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    int subviewMaxWidth() const { return m_subviewMaxWidth; }
    void setSubviewMaxWidth(int width);

    VTItemMetadataViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(VTItemMetadataViewDelegate *delegate) { m_delegate = delegate; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString itemDescription() const { return m_description; }
    void setItemDescription(const QString &description);
    QString linkURL() const { return m_linkURL; }
    void setLinkURL(const QString &linkURL);

    // Writes whatever the fields hold to the item now. Every text is accepted: always true.
    bool commitEditing() override;

    bool showsImageView() const { return m_imageView != nullptr; }
    QLabel *imageView() const { return m_imageView; }
    QLineEdit *titleField() const { return m_titleField; }
    QPlainTextEdit *descriptionField() const { return m_descriptionField; }
    QLineEdit *linkField() const { return m_linkField; }
    QToolButton *relocateButton() const { return m_relocateButton; }
    QToolButton *revealButton() const { return m_revealButton; }
    QWidget *contentView() const { return m_content; }

    void relocateImage();
    void showInFileManager();

signals:
    void titleChanged();
    void itemDescriptionChanged();
    void linkURLChanged();
    void readOnlyChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutContent();
    void updateThumbnail();
    void updateEditable();
    void unbindItem();

    QWidget *m_content;
    QLabel *m_imageView = nullptr;
    QLineEdit *m_titleField;
    QPlainTextEdit *m_descriptionField;
    QLineEdit *m_linkField;
    QToolButton *m_relocateButton;
    QToolButton *m_revealButton;

    QPointer<VTGridViewItem> m_item;
    QList<QMetaObject::Connection> m_itemConnections;
    QPointer<QObject> m_readOnlyBindee;
    VTItemMetadataViewDelegate *m_delegate = nullptr;
    QString m_title;
    QString m_description;
    QString m_linkURL;
    bool m_readOnly = false;
    int m_subviewMaxWidth = 0;
};
