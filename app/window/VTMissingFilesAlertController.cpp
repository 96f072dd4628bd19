/*
 * Builds a message box with a table of file paths in it and reports which button ended it. The
 * factory checks its input, then the constructor sets the texts and buttons, measures the paths,
 * sizes the table from those measurements and puts it into the box's own grid layout. Running the
 * alert afterwards only maps the clicked button to a return code.
 */
#include "app/window/VTMissingFilesAlertController.h"

#include "platform/VTLocalizedString.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Rows shown before the table scrolls.
constexpr int kVisibleRows = 8;

} // namespace

std::unique_ptr<VTMissingFilesAlertController> VTMissingFilesAlertController::create(
    const QString &message, const QString &informativeText, const std::optional<QStringList> &paths, bool canCancel)
{
    // Null differs from empty here: QString() is refused, while an empty but non-null string such
    // as QStringLiteral("") passes.
    if (message.isNull() || informativeText.isNull() || !paths)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<VTMissingFilesAlertController>(
        new VTMissingFilesAlertController(message, informativeText, *paths, canCancel));
}

VTMissingFilesAlertController::VTMissingFilesAlertController(const QString &message, const QString &informativeText,
                                                             const QStringList &paths, bool canCancel)
    : m_alert(std::make_unique<QMessageBox>())
    , m_paths(paths)
    , m_canCancel(canCancel)
{
    m_alert->setIcon(QMessageBox::Information);
    m_alert->setText(message);
    m_alert->setInformativeText(informativeText);
    // File names are the user's: a name like "a<b>.jpg" must not turn the text into markup.
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->addButton(VTLocalizedString(QStringLiteral("alert.ok"), QStringLiteral("OK")), QMessageBox::AcceptRole);
    if (canCancel)
        m_alert->addButton(VTLocalizedString(QStringLiteral("alert.cancel"), QStringLiteral("Cancel")),
                           QMessageBox::RejectRole);

    // The rows and the widest path, measured in the system font.
    const QFontMetricsF metrics(QApplication::font());
    // The maximum starts at 0, so an empty list leaves the width at 0.
    for (const QString &path : m_paths) {
        m_maxPathWidth = std::max(m_maxPathWidth, float(metrics.horizontalAdvance(path)));
        m_contentArray.append(VTResourceTableRow(path));
    }

    m_table = new QTableWidget(int(m_contentArray.size()), 1);
    m_table->setFont(QApplication::font());
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < m_contentArray.size(); ++row) {
        auto *item = new QTableWidgetItem(m_contentArray[row].path());
        item->setToolTip(m_contentArray[row].path());
        m_table->setItem(row, 0, item);
    }
    // Rounding up keeps a fractional width from cutting the last character: a widest path of 200.3
    // gives 201 + 10 = 211.
    const int columnWidth = int(std::ceil(m_maxPathWidth)) + 10;
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Both limits equal the column width, so the header's own minimum cannot widen a column of
    // short paths.
    m_table->horizontalHeader()->setMinimumSectionSize(columnWidth);
    m_table->horizontalHeader()->setMaximumSectionSize(columnWidth);
    m_table->setColumnWidth(0, columnWidth);
    const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
    // An empty list still gets the height of one row; 3 paths get 3 rows, and 20 get 8 and scroll.
    const int shownRows = std::clamp(int(m_contentArray.size()), 1, kVisibleRows);
    // Room for the vertical scroll bar is reserved even when all rows fit. Without it the bar
    // would cover the ends of long paths, which cannot be scrolled sideways.
    m_table->setFixedSize(columnWidth + 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width(),
                          shownRows * rowHeight + 2 * m_table->frameWidth());

    // The table goes between the texts and the buttons, spanning the alert's width. The texts and
    // buttons are all set above, so the message box lays itself out no more.
    auto *grid = qobject_cast<QGridLayout *>(m_alert->layout());
    auto *buttons = m_alert->findChild<QDialogButtonBox *>();
    if (grid && buttons) {
        // The buttons leave their cell and return one row below the table. Adding the table to the
        // grid also makes the alert its parent, and so its owner.
        grid->removeWidget(buttons);
        const int row = grid->rowCount();
        grid->addWidget(m_table, row, 0, 1, grid->columnCount());
        grid->addWidget(buttons, row + 1, 0, 1, grid->columnCount());
    } else {
        // Without the expected layout the table still needs the alert as parent, or nothing would
        // delete it.
        m_table->setParent(m_alert.get());
    }
}

VTMissingFilesAlertController::~VTMissingFilesAlertController() = default;

int VTMissingFilesAlertController::runModal()
{
    m_alert->exec();
    QAbstractButton *clicked = m_alert->clickedButton();
    if (m_canCancel && clicked && m_alert->buttonRole(clicked) == QMessageBox::RejectRole)
        return SecondButtonReturn;
    // A null button means the alert closed without a click. Without Cancel, every outcome falls
    // through to the first code.
    if (m_canCancel && !clicked)
        return SecondButtonReturn;
    return FirstButtonReturn;
}
