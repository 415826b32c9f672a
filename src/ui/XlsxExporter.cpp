#include "ui/XlsxExporter.h"

#include "app/Clock.h"
#include "app/Launcher.h"
#include "data/ActionError.h"
#include "net/EventWait.h"
#include "ui/ResultGrid.h"
#include "ui/ResultTable.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <cstring>
#include <memory>

namespace qvt {

namespace {

// A sheet cell holds at most 32,767 characters.
constexpr size_t kMaxCellChars = 32767;

// The text as a cell can hold it: cut after kMaxCellChars characters (never inside one).
const char *cellText(const char *utf8, QByteArray &spare)
{
    size_t chars = 0;
    const char *p = utf8;
    for (; *p; ++p) {
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80 && ++chars > kMaxCellChars)
            break;
    }
    if (!*p)
        return utf8;
    spare = QByteArray(utf8, p - utf8);
    return spare.constData();
}

bool needsQuotes(const char *cell)
{
    return std::strpbrk(cell, "\t\r\n\"") != nullptr;
}

void appendCell(QByteArray &out, const char *cell)
{
    if (!needsQuotes(cell)) {
        out.append(cell);
        return;
    }
    out.append('"');
    for (const char *p = cell; *p; ++p) {
        if (*p == '"')
            out.append('"');
        out.append(*p);
    }
    out.append('"');
}

QString safeFileName(const QString &name)
{
    QString out;
    for (QChar c : name)
        out += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') ? c : u'_';
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("export") : out;
}

// The cells of any model, for grids that are not result grids.
std::shared_ptr<const ResultTable> tableOf(QAbstractItemModel &model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        header << model.headerData(c, Qt::Horizontal).toString();
    auto table = std::make_shared<ResultTable>(header);
    QStringList cells;
    for (int r = 0; r < model.rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        table->appendRow(cells);
    }
    return table;
}

} // namespace

void writeXlsx(const ResultTable &table, const QString &path)
{
    const int rows = table.rowCount();
    if (rows + 1 > LXW_ROW_MAX)
        throw ActionError(QStringLiteral("The grid has %1 rows; a spreadsheet holds at most %2.").arg(rows).arg(LXW_ROW_MAX - 1));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        throw ActionError(QStringLiteral("The spreadsheet %1 could not be created.").arg(QDir::toNativeSeparators(path)));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_error error = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    QByteArray spare;
    const int columns = table.columnCount();
    for (int c = 0; c < columns && error == LXW_NO_ERROR; ++c)
        error = worksheet_write_string(sheet, 0, lxw_col_t(c), cellText(table.headerUtf8(c), spare), nullptr);
    for (int r = 0; r < rows && error == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < columns; ++c) {
            const char *cell = table.cellUtf8(r, c);
            if (!*cell)
                continue; // an empty cell stays blank
            error = worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cellText(cell, spare), nullptr);
            if (error != LXW_NO_ERROR)
                break;
        }
    }
    const lxw_error closed = workbook_close(workbook); // frees the workbook in every case
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        throw ActionError(QStringLiteral("The spreadsheet %1 could not be written: %2.")
                              .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(error))));
}

QByteArray tabSeparatedText(const ResultTable &table)
{
    const int columns = table.columnCount();
    const int rows = table.rowCount();
    size_t size = 0;
    for (int c = 0; c < columns; ++c)
        size += std::strlen(table.headerUtf8(c)) + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            size += std::strlen(table.cellUtf8(r, c)) + 1;
    }
    QByteArray out;
    out.reserve(qsizetype(size + size / 64 + 16));
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out.append('\t');
        appendCell(out, table.headerUtf8(c));
    }
    for (int r = 0; r < rows; ++r) {
        out.append('\r');
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                out.append('\t');
            appendCell(out, table.cellUtf8(r, c));
        }
    }
    return out;
}

QString reserveExportFile(const QString &folder, const QString &windowName, const QDateTime &time)
{
    if (!QDir().mkpath(folder))
        throw ActionError(QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)));
    const QString base = safeFileName(windowName) + u' ' + time.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(base).arg(n);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        // Created here or taken by an earlier export: the name is free only when creating it works.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists())
            throw ActionError(QStringLiteral("The spreadsheet %1 could not be created: %2.")
                                  .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    throw ActionError(QStringLiteral("No free file name for the spreadsheet in %1.").arg(QDir::toNativeSeparators(folder)));
}

XlsxExporter::XlsxExporter(Launcher &launcher, const Clock &clock) : m_launcher(launcher), m_clock(clock) {}

QString XlsxExporter::exportGrid(QAbstractItemModel &grid, const QString &windowName)
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });

    std::shared_ptr<const ResultTable> table;
    if (auto *result = qobject_cast<QueryResultModel *>(&grid)) {
        // The rows not read yet are read now, batch by batch, with the window kept working.
        QPointer<QueryResultModel> alive(result);
        while (result->fetchBatch()) {
            QCoreApplication::processEvents();
            if (!alive)
                throw ActionError(QStringLiteral("The grid was closed before all its rows were read."));
        }
        table = result->table();
    } else {
        table = tableOf(grid);
    }

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = reserveExportFile(folder, windowName, m_clock.now());
    QByteArray text;
    try {
        // The table no longer changes (every row is read), so another thread may read it.
        net::runOffUiThread([&] {
            writeXlsx(*table, path);
            text = tabSeparatedText(*table);
        });
    } catch (const ActionError &) {
        QFile::remove(path);
        throw;
    }

    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), text);
    mime->setData(QStringLiteral("text/plain"), text); // the same bytes, shared
    text.clear();
    QGuiApplication::clipboard()->setMimeData(mime);

    m_launcher.openFile(path);
    return path;
}

} // namespace qvt
