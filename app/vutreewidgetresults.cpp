// What runs leave in the task list beside the row data: the link to a
// row's book, the result a row queued again goes back to, and the reason a
// row gives over its cells.
#include "app/vutreewidget.h"

#include "app/taskrow.h"
#include "app/vubooklinklabel.h"
#include "convert/pathtext.h"

#include <QHelpEvent>
#include <QToolTip>

void VuTreeWidget::showBookLink(QTreeWidgetItem* row)
{
    const QString name = taskrow::outputName(row);
    auto* link = new VuBookLinkLabel(utils::joinPath(taskrow::outputFolder(row), name), name);
    connect(link, &QLabel::linkActivated, this, &VuTreeWidget::sglOpenBook);
    setItemWidget(row, taskrow::ColumnStatus, link);
}

void VuTreeWidget::removeBookLink(QTreeWidgetItem* row)
{
    removeItemWidget(row, taskrow::ColumnStatus);
}

bool VuTreeWidget::hasBookLink(QTreeWidgetItem* row) const
{
    return qobject_cast<VuBookLinkLabel*>(itemWidget(row, taskrow::ColumnStatus)) != nullptr;
}

// Only a row with a book (or a link to one) has something to go back to;
// any other row a run leaves unconverted becomes idle.
void VuTreeWidget::keepLastResult(QTreeWidgetItem* row)
{
    if (taskrow::hasBook(row) || hasBookLink(row))
        taskrow::keepLastResult(row, hasBookLink(row));
    else
        taskrow::forgetLastResult(row);
}

void VuTreeWidget::restoreLastResult(QTreeWidgetItem* row)
{
    bool linked = false;
    if (!taskrow::restoreLastResult(row, &linked))
        taskrow::setStatus(row, taskrow::StatusIdle);
    if (linked)
        showBookLink(row);
    else
        removeBookLink(row);
}

bool VuTreeWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && showRowTip(static_cast<QHelpEvent*>(event)))
        return true;
    return QTreeWidget::viewportEvent(event);
}

// The Status cell is the status painter's own; a cell with a tooltip of its
// own (the file name's path) shows it above the reason.
bool VuTreeWidget::showRowTip(QHelpEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || index.column() == taskrow::ColumnStatus)
        return false;
    const QString tip = taskrow::statusTip(index.siblingAtColumn(taskrow::ColumnStatus));
    if (tip.isEmpty())
        return false;
    const QString own = index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), own.isEmpty() ? tip : own + QLatin1Char('\n') + tip, viewport(),
                       visualRect(index));
    return true;
}
