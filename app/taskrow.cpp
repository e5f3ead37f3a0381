/*
 * Keeps the whole record of a conversion task on one QTreeWidgetItem. Most values are item data on
 * the Status column, read and written through value and setValue, which take a null row. The page
 * count and the page list text live in visible cells instead. Setters for what the book is made
 * from go through setBookValue, which turns a row holding a book idle when the value really
 * differs. keepLastResult and restoreLastResult copy a run's outcome into one role and back again.
 */
#include "app/taskrow.h"

#include "convert/pagelist.h"

#include <QCoreApplication>
#include <QModelIndex>
#include <QTreeWidgetItem>
#include <QVariant>

namespace taskrow {

namespace {

struct ColumnSpec {
    const char* header;
    int width;
};

// Indexed by column number, so the entries must follow the Column order, with exactly kColumnCount
// of them. QT_TRANSLATE_NOOP only marks the headers; columnHeader translates them when it is
// called.
constexpr ColumnSpec kColumns[kColumnCount] = {
    {"", 45},
    {QT_TRANSLATE_NOOP("TaskRow", "File Name"), 150},
    {QT_TRANSLATE_NOOP("TaskRow", "Size"), 80},
    {QT_TRANSLATE_NOOP("TaskRow", "Total Pages"), 110},
    {QT_TRANSLATE_NOOP("TaskRow", "Conversion Mode"), 130},
    {QT_TRANSLATE_NOOP("TaskRow", "Selected Pages"), 145},
    {QT_TRANSLATE_NOOP("TaskRow", "Status"), 85},
};

struct StatusLabel {
    int status;
    const char* text;
};

// Only these codes have a label. New, Idle, Converting, Done and Incomplete fall through to the
// empty text in statusText.
constexpr StatusLabel kStatusLabels[] = {
    {StatusWaiting, QT_TRANSLATE_NOOP("TaskRow", "Waiting")},
    {StatusStop, QT_TRANSLATE_NOOP("TaskRow", "Stop")},
    {StatusPause, QT_TRANSLATE_NOOP("TaskRow", "Pause")},
    {StatusAbort, QT_TRANSLATE_NOOP("TaskRow", "Abort")},
    {StatusSkipped, QT_TRANSLATE_NOOP("TaskRow", "Skipped")},
    {StatusFailed, QT_TRANSLATE_NOOP("TaskRow", "Failed")},
};

// The text fields of BookInfo with their roles; seriesIndex, the one int,
// sits between series and comments.
struct TextField {
    int role;
    QString BookInfo::*field;
};

// Member pointers let bookInfo and setBookInfo walk the eight text fields in one loop.
// seriesIndex, being an int, is handled apart.
constexpr TextField kTextFields[] = {
    {RoleTitle, &BookInfo::title},
    {RoleAuthor, &BookInfo::author},
    {RoleIsbn, &BookInfo::isbn},
    {RolePublisher, &BookInfo::publisher},
    {RolePublishDate, &BookInfo::publishDate},
    {RoleSeries, &BookInfo::series},
    {RoleComments, &BookInfo::comments},
    {RoleCoverPath, &BookInfo::coverPath},
};

// Everything lives on the Status column. An absent role or a null row gives an invalid QVariant,
// which converts to 0, an empty text or a null rectangle.
QVariant value(const QTreeWidgetItem* row, int role)
{
    return row ? row->data(ColumnStatus, role) : QVariant();
}

void setValue(QTreeWidgetItem* row, int role, const QVariant& data)
{
    if (row)
        row->setData(ColumnStatus, role, data);
}

QString cellText(const QTreeWidgetItem* row, int column)
{
    return row ? row->text(column) : QString();
}

// An invalid variant gives an empty list, and an entry that is not a number becomes 0.
QList<int> pagesOf(const QVariant& data)
{
    QList<int> pages;
    for (const QVariant& page : data.toList())
        pages << page.toInt();
    return pages;
}

// A value the row's book is made from. A different one means the book no
// longer matches the row, which then goes in with the next "Convert" without
// the question about converted rows; the link to its book stays, as the
// book does.
void setBookValue(QTreeWidgetItem* row, int role, const QVariant& data, bool changed)
{
    if (!row)
        return;
    // Only a row holding a book (done or incomplete) is turned idle; other statuses are left as
    // they are.
    if (changed && hasBook(row))
        setStatus(row, StatusIdle);
    row->setData(ColumnStatus, role, data);
}

} // namespace

QString columnHeader(int column)
{
    if (column < 0 || column >= kColumnCount)
        return QString();
    // Translating at each call means a language change shows up in the next header read.
    return QCoreApplication::translate("TaskRow", kColumns[column].header);
}

int columnWidth(int column)
{
    return column < 0 || column >= kColumnCount ? 0 : kColumns[column].width;
}

QString statusText(int status)
{
    for (const StatusLabel& label : kStatusLabels) {
        if (label.status == status)
            return QCoreApplication::translate("TaskRow", label.text);
    }
    return QString();
}

QString statusText(const QModelIndex& cell)
{
    const int status = cell.data(RoleStatus).toInt();
    // An incomplete row shows a count instead of a label. For example, unread pages {5, 28, 30,
    // 31} give "Unreadable: 4".
    if (status != StatusIncomplete)
        return statusText(status);
    return QCoreApplication::translate("TaskRow", "Unreadable: %1").arg(cell.data(RoleUnreadPages).toList().size());
}

QString statusTip(const QModelIndex& cell)
{
    const int status = cell.data(RoleStatus).toInt();
    if (status == StatusFailed || status == StatusSkipped)
        return cell.data(RoleReason).toString();
    if (status != StatusIncomplete)
        return QString();
    return QCoreApplication::translate("TaskRow", "Pages that could not be read: %1")
        .arg(utils::pageRunsText(pagesOf(cell.data(RoleUnreadPages))));
}

QString reason(const QTreeWidgetItem* row)
{
    return value(row, RoleReason).toString();
}

void setReason(QTreeWidgetItem* row, const QString& reason)
{
    setValue(row, RoleReason, reason);
}

QString sentenceOf(const QString& message)
{
    // SkipEmptyParts drops only empty lines, so a line of blanks survives the split but trims to
    // empty, and the loop moves on to the line before it. For example, "Error\nfile not found\n  "
    // gives "File not found.".
    const QStringList lines = message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString sentence;
    for (auto line = lines.crbegin(); line != lines.crend() && sentence.isEmpty(); ++line)
        sentence = line->trimmed();
    if (sentence.isEmpty())
        return sentence;
    // Only the first character changes; the rest keeps its case.
    sentence[0] = sentence[0].toUpper();
    const QChar last = sentence.back();
    if (last != QLatin1Char('.') && last != QLatin1Char('!') && last != QLatin1Char('?'))
        sentence += QLatin1Char('.');
    return sentence;
}

void keepLastResult(QTreeWidgetItem* row, bool linked)
{
    // The snapshot is read through the getters, so absent roles are kept as empty values.
    LastResult result;
    result.status = status(row);
    result.outputName = outputName(row);
    result.outputFolder = outputFolder(row);
    result.unreadPages = unreadPages(row);
    result.reason = reason(row);
    result.linked = linked;
    setValue(row, RoleLastResult, QVariant::fromValue(result));
}

bool restoreLastResult(QTreeWidgetItem* row, bool* linked)
{
    const QVariant kept = value(row, RoleLastResult);
    // Nothing kept, or a forgotten result, leaves an invalid variant, which cannot convert, so the
    // row is left untouched.
    if (!kept.canConvert<LastResult>())
        return false;
    const LastResult result = kept.value<LastResult>();
    // The kept result stays in its role; only forgetLastResult removes it. linked must point
    // somewhere, and it is written only on success.
    setStatus(row, result.status);
    setOutputName(row, result.outputName);
    setOutputFolder(row, result.outputFolder);
    setUnreadPages(row, result.unreadPages);
    setReason(row, result.reason);
    *linked = result.linked;
    return true;
}

void forgetLastResult(QTreeWidgetItem* row)
{
    setValue(row, RoleLastResult, QVariant());
}

QList<int> unreadPages(const QTreeWidgetItem* row)
{
    return pagesOf(value(row, RoleUnreadPages));
}

void setUnreadPages(QTreeWidgetItem* row, const QList<int>& pages)
{
    // Stored as a QVariantList of ints, the form pagesOf reads back.
    QVariantList data;
    for (const int page : pages)
        data << page;
    setValue(row, RoleUnreadPages, data);
}

int status(const QTreeWidgetItem* row)
{
    return value(row, RoleStatus).toInt();
}

void setStatus(QTreeWidgetItem* row, int status)
{
    setValue(row, RoleStatus, status);
}

bool hasBook(const QTreeWidgetItem* row)
{
    const int code = status(row);
    return code == StatusDone || code == StatusIncomplete;
}

QString progressText(const QTreeWidgetItem* row)
{
    return value(row, RoleProgress).toString();
}

void setProgressText(QTreeWidgetItem* row, const QString& text)
{
    setValue(row, RoleProgress, text);
}

QString pdfPath(const QTreeWidgetItem* row)
{
    return value(row, RolePdfPath).toString();
}

void setPdfPath(QTreeWidgetItem* row, const QString& path)
{
    setValue(row, RolePdfPath, path);
}

QStringList pageList(const QTreeWidgetItem* row)
{
    return value(row, RolePageList).toStringList();
}

void setPageList(QTreeWidgetItem* row, const QStringList& pages)
{
    setValue(row, RolePageList, pages);
}

QString outputName(const QTreeWidgetItem* row)
{
    return value(row, RoleOutputName).toString();
}

void setOutputName(QTreeWidgetItem* row, const QString& name)
{
    setValue(row, RoleOutputName, name);
}

QString outputFolder(const QTreeWidgetItem* row)
{
    return value(row, RoleOutputFolder).toString();
}

void setOutputFolder(QTreeWidgetItem* row, const QString& folder)
{
    setValue(row, RoleOutputFolder, folder);
}

QRect area(const QTreeWidgetItem* row)
{
    return value(row, RoleArea).toRect();
}

void setArea(QTreeWidgetItem* row, const QRect& area)
{
    // The parameter hides the getter, hence the qualified call. The old rectangle is read before
    // the write, so the comparison sees the previous value.
    setBookValue(row, RoleArea, area, taskrow::area(row) != area);
}

QRect labelArea(const QTreeWidgetItem* row)
{
    return value(row, RoleLabelArea).toRect();
}

void setLabelArea(QTreeWidgetItem* row, const QRect& area)
{
    setValue(row, RoleLabelArea, area);
}

int conversionZoom(const QTreeWidgetItem* row)
{
    return value(row, RoleConversionZoom).toInt();
}

void setConversionZoom(QTreeWidgetItem* row, int zoom)
{
    setBookValue(row, RoleConversionZoom, zoom, conversionZoom(row) != zoom);
}

bool hasPassword(const QTreeWidgetItem* row)
{
    // An accepted empty password is still a valid QVariant holding an empty QString, so only a row
    // that was never given one answers false.
    return value(row, RolePassword).isValid();
}

QString password(const QTreeWidgetItem* row)
{
    return value(row, RolePassword).toString();
}

void setPassword(QTreeWidgetItem* row, const QString& password)
{
    setValue(row, RolePassword, password);
}

int pageCount(const QTreeWidgetItem* row)
{
    // An empty cell (a locked file) or text that is not a number gives 0.
    return cellText(row, ColumnTotalPages).toInt();
}

bool isLocked(const QTreeWidgetItem* row)
{
    return row && cellText(row, ColumnTotalPages).isEmpty();
}

QString pageText(const QTreeWidgetItem* row)
{
    return cellText(row, ColumnSelectedPages);
}

void setPageText(QTreeWidgetItem* row, const QString& text)
{
    if (!row)
        return;
    const QString old = pageText(row);
    // Two texts that both mean every page, such as "" and "All", count as unchanged. "1-3" against
    // "1-5" is a change.
    const bool changed = text != old && !(utils::isAllPagesText(text) && utils::isAllPagesText(old));
    if (changed && hasBook(row))
        setStatus(row, StatusIdle);
    row->setText(ColumnSelectedPages, text);
}

bool acceptsPageText(const QTreeWidgetItem* row, const QString& text)
{
    return row && utils::isPageTextValid(text, pageCount(row), true);
}

BookInfo bookInfo(const QTreeWidgetItem* row)
{
    BookInfo info;
    for (const TextField& text : kTextFields)
        info.*text.field = value(row, text.role).toString();
    info.seriesIndex = value(row, RoleSeriesIndex).toInt();
    return info;
}

// The series index only places the series in the dialog's list; the book
// never sees it.
void setBookInfo(QTreeWidgetItem* row, const BookInfo& info)
{
    if (!row)
        return;
    BookInfo old = bookInfo(row);
    // Copying the new seriesIndex into the old record means a change of the series index alone can
    // never make changed true.
    old.seriesIndex = info.seriesIndex;
    const bool changed = old != info;
    for (const TextField& text : kTextFields)
        setBookValue(row, text.role, info.*text.field, changed);
    setValue(row, RoleSeriesIndex, info.seriesIndex);
}

QString defaultTitle(const QString& fileName)
{
    // Only the last dot counts: "report.v2.pdf" gives "report.v2", "README" is kept whole, and
    // ".pdf" gives an empty title.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

} // namespace taskrow
