/*
 * Shows one item's texts in edit fields and carries finished edits to it through two-way bindings.
 * An edit travels from field to setter, which stores the text and emits a change signal for the
 * binding; a change in the item comes back through the same setter and updates the field.
 * Switching items commits to the old one before its bindings are cut, and then binds the new one.
 * Read-only state and the presence of an item together decide whether the fields are locked.
 */
#include "browser/VTItemMetadataView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTPlainTextField.h"
#include "browser/VTSpellCheckedField.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "platform/VTLocalizedString.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// In logical pixels; it fixes the label's size and is also the box the picture is scaled into.
constexpr int ThumbnailSide = 96;

// The reference points into the hash, and a later insertion may move the entries, so callers
// should copy the icon at once, as setIcon() does. It makes pixmaps and is for the GUI thread
// only.
const QIcon &namedIcon(const QString &name)
{
    // Each picture is read once for the whole application.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.insert(name, QIcon(QPixmap::fromImage(VTBundle::mainBundle()->imageForResource(name))));
    return *it;
}

// The button shows only an icon, so the title serves as both its tooltip and the name a screen
// reader announces.
QToolButton *makeButton(const QString &objectName, const QString &iconName, const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(namedIcon(iconName));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The fields take m_content as their parent, so it has to stay declared before them in the class:
// members are initialized in declaration order.
VTItemMetadataView::VTItemMetadataView(bool showImageView, QWidget *parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
    , m_titleField(new QLineEdit(m_content))
    , m_descriptionField(new VTPlainTextField(m_content))
    , m_linkField(new QLineEdit(m_content))
{
    m_content->setObjectName(QStringLiteral("metadataContent"));
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);

    // Without the thumbnail m_imageView stays null, which showsImageView() reports and
    // updateThumbnail() tests.
    if (showImageView) {
        m_imageView = new QLabel(m_content);
        m_imageView->setObjectName(QStringLiteral("metadataThumbnail"));
        m_imageView->setFixedSize(ThumbnailSide, ThumbnailSide);
        m_imageView->setAlignment(Qt::AlignCenter);
        m_imageView->setAccessibleName(VTLocalizedString(QStringLiteral("gridview.thumbnail"), QStringLiteral("Thumbnail")));
        row->addWidget(m_imageView, 0, Qt::AlignTop);
    }

    auto *form = new QFormLayout();
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(4);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_titleField->setObjectName(QStringLiteral("metadataTitle"));
    m_descriptionField->setObjectName(QStringLiteral("metadataDescription"));
    m_linkField->setObjectName(QStringLiteral("metadataLink"));
    // Tab leaves the description instead of typing a tab, and the lost focus then ends the edit in
    // eventFilter().
    m_descriptionField->setTabChangesFocus(true);
    m_descriptionField->setFixedHeight(46);
    m_descriptionField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QString titleLabel = VTLocalizedString(QStringLiteral("image.title"), QStringLiteral("Title:"));
    const QString descriptionLabel =
        VTLocalizedString(QStringLiteral("image.description"), QStringLiteral("Description:"));
    const QString linkLabel = VTLocalizedString(QStringLiteral("image.link"), QStringLiteral("Link:"));
    form->addRow(titleLabel, m_titleField);
    form->addRow(descriptionLabel, m_descriptionField);
    form->addRow(linkLabel, m_linkField);
    // Drops the colon, so "Title:" is announced as "Title". A translated label has to end in one
    // character that can go.
    m_titleField->setAccessibleName(titleLabel.chopped(1));
    m_descriptionField->setAccessibleName(descriptionLabel.chopped(1));
    m_linkField->setAccessibleName(linkLabel.chopped(1));
    m_linkField->setPlaceholderText(QStringLiteral("https://"));
    // Titles and descriptions are prose; a link is not.
    VTSpellCheckedField::attach(m_titleField);
    VTSpellCheckedField::attach(m_descriptionField);
    row->addLayout(form, 1);

    auto *buttons = new QVBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    m_relocateButton = makeButton(QStringLiteral("metadataRelocate"), QStringLiteral("relocate-image"),
                                  VTLocalizedString(QStringLiteral("gridview.relocateImage"), QStringLiteral("Relocate Image")),
                                  m_content);
    m_revealButton = makeButton(QStringLiteral("metadataReveal"), QStringLiteral("show-in-file-manager"),
                                VTLocalizedString(QStringLiteral("gridview.showInFileManager"),
                                                  QStringLiteral("Show in File Manager")),
                                m_content);
    buttons->addWidget(m_relocateButton);
    buttons->addWidget(m_revealButton);
    buttons->addStretch(1);
    row->addLayout(buttons);

    // The signal can also come when nothing was changed; the setter's comparison then keeps it
    // from reaching the item.
    connect(m_titleField, &QLineEdit::editingFinished, this, [this] { setTitle(m_titleField->text()); });
    connect(m_linkField, &QLineEdit::editingFinished, this, [this] { setLinkURL(m_linkField->text()); });
    m_descriptionField->installEventFilter(this);
    connect(m_relocateButton, &QToolButton::clicked, this, &VTItemMetadataView::relocateImage);
    connect(m_revealButton, &QToolButton::clicked, this, &VTItemMetadataView::showInFileManager);
    // Has to come after the buttons are made, because updateEditable() uses m_relocateButton. It
    // leaves the new view empty and locked until an item is set.
    setObjectValue(nullptr);
}

VTItemMetadataView::~VTItemMetadataView()
{
    // The fields are destroyed after this body, and one losing the focus then would call back into
    // a view that is no longer whole.
    m_titleField->disconnect(this);
    m_linkField->disconnect(this);
    m_descriptionField->removeEventFilter(this);
    // The item's bindings and the read-only binding are released separately, as the latter
    // outlives a change of item.
    unbindItem();
    VTBinding::unbind(this, QStringLiteral("readOnly"));
}

// ---- The item

void VTItemMetadataView::unbindItem()
{
    // The stored handles cut just the connections made for this item and leave those of the view's
    // own fields and buttons alone.
    for (const QMetaObject::Connection &connection : std::as_const(m_itemConnections))
        disconnect(connection);
    m_itemConnections.clear();
    for (const char *key : {"title", "itemDescription", "linkURL"})
        VTBinding::unbind(this, QString::fromLatin1(key));
}

// The order matters: the commit needs the old bindings to reach the old item, and they must be
// gone before the fields take other texts. Setting the same item again skips the commit but renews
// the bindings.
void VTItemMetadataView::setObjectValue(VTGridViewItem *item)
{
    // An edit in progress belongs to the item it was started on.
    if (m_item && m_item != item)
        commitEditing();
    unbindItem();
    m_item = item;
    if (item) {
        for (const char *key : {"title", "itemDescription", "linkURL"}) {
            const QString name = QString::fromLatin1(key);
            VTBinding::bind(this, name, item, name, {VTBindingOptions::TwoWay});
        }
        // Queued: the thumbnail cache may announce from its own thread, and a picture is set on
        // the GUI thread only.
        m_itemConnections.append(connect(item, &VTGridViewItem::thumbChanged, this,
                                         &VTItemMetadataView::updateThumbnail, Qt::QueuedConnection));
        m_itemConnections.append(connect(item, &VTGridViewItem::fileStatusChanged, this,
                                         &VTItemMetadataView::updateThumbnail, Qt::QueuedConnection));
        // The QPointer is already null when destroyed is emitted, so updateEditable() finds no
        // item and locks the fields.
        m_itemConnections.append(connect(item, &QObject::destroyed, this, &VTItemMetadataView::updateEditable));
    } else {
        // The bindings are cut by now, so emptying the fields does not empty the texts of the item
        // shown before.
        setTitle(QString());
        setItemDescription(QString());
        setLinkURL(QString());
    }
    updateEditable();
    updateThumbnail();
}

void VTItemMetadataView::updateThumbnail()
{
    if (!m_imageView)
        return;
    const QImage thumb = m_item ? m_item->thumb() : QImage();
    // A missing item and an item without a picture end here alike, and the previous picture is
    // removed.
    if (thumb.isNull()) {
        m_imageView->clear();
        return;
    }
    const QSize side(ThumbnailSide, ThumbnailSide);
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels to stay sharp: at a ratio of 2 the box is 192 by 192, so a 300 by
    // 200 thumb becomes 192 by 128 and, with the ratio set on the pixmap, is drawn as 96 by 64.
    QPixmap pixmap = QPixmap::fromImage(
        thumb.scaled(side * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_imageView->setPixmap(pixmap);
}

// ---- The fields

void VTItemMetadataView::setTitle(const QString &title)
{
    // Text that came from the field itself is not set again, since setText() would move the cursor
    // and clear the field's undo history.
    if (m_titleField->text() != title)
        m_titleField->setText(title);
    if (m_title == title)
        return;
    // Stored before the signal, so when the binding answers with the same title the comparison
    // above stops the round trip. Typing "Seal" over "Sea" therefore emits once.
    m_title = title;
    emit titleChanged();
}

void VTItemMetadataView::setItemDescription(const QString &description)
{
    // As with the title, setPlainText() is avoided for equal text because it resets the cursor and
    // the undo history.
    if (m_descriptionField->toPlainText() != description)
        m_descriptionField->setPlainText(description);
    if (m_description == description)
        return;
    m_description = description;
    emit itemDescriptionChanged();
}

void VTItemMetadataView::setLinkURL(const QString &linkURL)
{
    if (m_linkField->text() != linkURL)
        m_linkField->setText(linkURL);
    if (m_linkURL == linkURL)
        return;
    m_linkURL = linkURL;
    emit linkURLChanged();
}

bool VTItemMetadataView::commitEditing()
{
    // While read-only, nothing typed may reach the item. Otherwise the setters compare each text,
    // so unchanged fields emit nothing.
    if (m_readOnly)
        return true;
    setTitle(m_titleField->text());
    setItemDescription(m_descriptionField->toPlainText());
    setLinkURL(m_linkField->text());
    return true;
}

// The reason for losing the focus is not looked at, so switching to another window writes the
// description too.
bool VTItemMetadataView::eventFilter(QObject *watched, QEvent *event)
{
    // The description has no end-of-editing signal of its own: leaving the field ends it.
    if (watched == m_descriptionField && event->type() == QEvent::FocusOut && !m_readOnly)
        setItemDescription(m_descriptionField->toPlainText());
    // The event is passed on, not consumed, so the field still does its own focus handling.
    return QWidget::eventFilter(watched, event);
}

// ---- Read-only

void VTItemMetadataView::setReadOnlyBindee(QObject *bindee)
{
    // The old bindee is released first, so two never drive the property together. With a null
    // bindee the last read-only value stays.
    VTBinding::unbind(this, QStringLiteral("readOnly"));
    m_readOnlyBindee = bindee;
    if (bindee)
        VTBinding::bind(this, QStringLiteral("readOnly"), bindee, QStringLiteral("readOnly"));
}

void VTItemMetadataView::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // The widgets are brought up to date before the signal, so listeners find them matching the
    // new state.
    updateEditable();
    emit readOnlyChanged();
}

void VTItemMetadataView::updateEditable()
{
    // Without an item what is typed would go nowhere.
    const bool locked = m_readOnly || !m_item;
    m_titleField->setReadOnly(locked);
    m_descriptionField->setReadOnly(locked);
    m_linkField->setReadOnly(locked);
    // The reveal button is left out, so it stays enabled in a read-only view.
    m_relocateButton->setEnabled(!locked);
}

// ---- Layout

void VTItemMetadataView::setSubviewMaxWidth(int width)
{
    // A negative width becomes 0, which means no limit.
    m_subviewMaxWidth = qMax(0, width);
    layOutContent();
}

void VTItemMetadataView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutContent();
}

void VTItemMetadataView::layOutContent()
{
    // The content is in no layout of this view, so it is placed by hand. With a limit of 300, a
    // view 500 wide gives width 300 at x 100, and a view 200 wide gives width 200 at x 0.
    const int width = m_subviewMaxWidth > 0 ? qMin(m_subviewMaxWidth, this->width()) : this->width();
    m_content->setGeometry((this->width() - width) / 2, 0, width, height());
}

// ---- Buttons

void VTItemMetadataView::relocateImage()
{
    // Checked again here because the method is public and can be called without the button.
    // Without a delegate a click does nothing.
    if (m_delegate && m_item && !m_readOnly)
        m_delegate->relocateItemImage(m_item);
}

void VTItemMetadataView::showInFileManager()
{
    // Read-only is not a condition here, in keeping with the button that stays enabled.
    if (m_delegate && m_item)
        m_delegate->showItemInFileManager(m_item);
}
