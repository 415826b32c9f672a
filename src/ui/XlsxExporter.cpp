#include "ui/XlsxExporter.h"

#include "app/Clock.h"
#include "app/Launcher.h"
#include "data/ActionError.h"
#include "ui/ResultGrid.h"
#include "ui/ResultTable.h"
#include "ui/Titles.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMimeData>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace qvt {

namespace {

// A sheet cell holds at most 32,767 characters.
constexpr size_t kMaxCellChars = 32767;

// The text as a cell can hold it: cut after kMaxCellChars characters (never inside one).
const char *cellText(const char *utf8, QByteArray &spare)
{
    // No more bytes than a cell's characters: nothing to cut (almost every cell; no count).
    if (strnlen(utf8, kMaxCellChars + 1) <= kMaxCellChars)
        return utf8;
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

// Writes rows in order to the workbook and, when asked, to the clipboard text file. Used by one
// thread at a time; memory does not grow with the rows (libxlsxwriter's constant-memory mode).
class ExportWriter {
public:
    ExportWriter(const QString &path, const QString &textPath) : m_path(path), m_textPath(textPath) {}
    ExportWriter(const ExportWriter &) = delete;
    ExportWriter &operator=(const ExportWriter &) = delete;
    // A writer that was not closed drops what it wrote without packing it into a file (the
    // caller removes the partial file).
    ~ExportWriter()
    {
        if (m_workbook)
            lxw_workbook_free(m_workbook);
        if (m_text)
            std::fclose(m_text);
    }

    void open(const ResultTable &header)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        const QByteArray file = QFile::encodeName(m_path);
        m_workbook = workbook_new_opt(file.constData(), &options);
        if (!m_workbook)
            throw ActionError(QStringLiteral("The spreadsheet %1 could not be created.").arg(QDir::toNativeSeparators(m_path)));
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
        if (!m_sheet)
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        if (!m_textPath.isEmpty()) {
            m_text = std::fopen(QFile::encodeName(m_textPath).constData(), "wb");
            if (!m_text)
                throw ActionError(QStringLiteral("The clipboard text of the export could not be written to %1.")
                                      .arg(QDir::toNativeSeparators(m_textPath)));
            m_buffer.reserve(kTextBuffer + 64 * 1024);
        }
        for (int c = 0; c < header.columnCount(); ++c) {
            check(worksheet_write_string(m_sheet, 0, lxw_col_t(c), cellText(header.headerUtf8(c), m_spare), nullptr));
            if (m_text) {
                if (c > 0)
                    m_buffer.append('\t');
                appendCell(m_buffer, header.headerUtf8(c));
            }
        }
        m_columns = header.columnCount();
        m_row = 1;
    }

    // Rows [from, to) of the table; an empty cell stays blank.
    void write(const ResultTable &table, int from, int to)
    {
        for (int r = from; r < to; ++r) {
            if (m_row >= LXW_ROW_MAX)
                throw ActionError(QStringLiteral("The grid has more rows than a spreadsheet holds (%1).").arg(LXW_ROW_MAX - 1));
            for (int c = 0; c < m_columns; ++c) {
                const char *cell = table.cellUtf8(r, c);
                if (*cell)
                    check(worksheet_write_string(m_sheet, m_row, lxw_col_t(c), cellText(cell, m_spare), nullptr));
            }
            ++m_row;
            if (m_text) {
                m_buffer.append('\r');
                for (int c = 0; c < m_columns; ++c) {
                    if (c > 0)
                        m_buffer.append('\t');
                    appendCell(m_buffer, table.cellUtf8(r, c));
                }
                if (size_t(m_buffer.size()) >= kTextBuffer)
                    flushText();
            }
        }
    }

    // Finishes the file (the longest single step of a large export: the workbook is packed).
    void close()
    {
        if (m_text) {
            flushText();
            const bool ok = std::fclose(m_text) == 0;
            m_text = nullptr;
            if (!ok)
                throw ActionError(QStringLiteral("The clipboard text of the export could not be written to %1.")
                                      .arg(QDir::toNativeSeparators(m_textPath)));
        }
        lxw_workbook *workbook = std::exchange(m_workbook, nullptr);
        check(workbook_close(workbook)); // frees the workbook in every case
    }

private:
    static constexpr size_t kTextBuffer = size_t(1) << 20;

    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            fail(error);
    }
    [[noreturn]] void fail(lxw_error error)
    {
        throw ActionError(QStringLiteral("The spreadsheet %1 could not be written: %2.")
                              .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(lxw_strerror(error))));
    }
    void flushText()
    {
        if (!m_buffer.isEmpty() && std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_text) != size_t(m_buffer.size()))
            throw ActionError(QStringLiteral("The clipboard text of the export could not be written to %1.")
                                  .arg(QDir::toNativeSeparators(m_textPath)));
        m_buffer.resize(0); // keeps its capacity
    }

    QString m_path;
    QString m_textPath;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::FILE *m_text = nullptr;
    QByteArray m_buffer;
    QByteArray m_spare;
    int m_columns = 0;
    lxw_row_t m_row = 0;
};

// The clipboard text of an export, kept in its temporary file until the clipboard drops it:
// the text of a large grid is read only when something is pasted.
class ExportTextMimeData final : public QMimeData {
public:
    explicit ExportTextMimeData(std::unique_ptr<QTemporaryFile> file) : m_file(std::move(file)) {}

    QStringList formats() const override
    {
        return {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
    }
    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (!hasFormat(mimeType))
            return QMimeData::retrieveData(mimeType, type);
        QFile file(m_file->fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = file.readAll();
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(text);
        return text;
    }

private:
    std::unique_ptr<QTemporaryFile> m_file;
};

// What the window's thread and the writer share during one export.
struct Pipeline {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<ResultTable>> chunks; // rows read, waiting for the writer
    bool ended = false;                              // no chunk comes any more
    bool finished = false;                           // the writer is done
    std::exception_ptr error;                        // why the writer stopped
    std::atomic<bool> cancel{false};
    std::atomic<qint64> written{0};                  // data rows written so far
};

// The writer thread: the grid's own rows, then the chunks as they come, then the file is closed.
void writeAll(Pipeline &p, ExportWriter &writer, const ResultTable &grid, int gridRows)
{
    constexpr int kStep = 500; // rows between looks at the cancel flag
    try {
        writer.open(grid);
        for (int r = 0; r < gridRows && !p.cancel; r += kStep) {
            const int to = std::min(gridRows, r + kStep);
            writer.write(grid, r, to);
            p.written += to - r;
        }
        while (!p.cancel) {
            std::unique_ptr<ResultTable> chunk;
            {
                std::unique_lock lock(p.mutex);
                p.changed.wait(lock, [&] { return !p.chunks.empty() || p.ended || p.cancel; });
                if (p.chunks.empty() || p.cancel)
                    break;
                chunk = std::move(p.chunks.front());
                p.chunks.pop_front();
            }
            p.changed.notify_all(); // room in the queue
            for (int r = 0; r < chunk->rowCount() && !p.cancel; r += kStep) {
                const int to = std::min(chunk->rowCount(), r + kStep);
                writer.write(*chunk, r, to);
                p.written += to - r;
            }
        }
        if (!p.cancel)
            writer.close();
    } catch (...) {
        std::lock_guard lock(p.mutex);
        p.error = std::current_exception();
    }
    std::lock_guard lock(p.mutex);
    p.finished = true;
    p.changed.notify_all();
}

QString rowsText(qint64 n) { return QLocale(QLocale::English).toString(n); }

} // namespace

void writeXlsx(const ResultTable &table, const QString &path)
{
    if (qint64(table.rowCount()) + 1 > LXW_ROW_MAX)
        throw ActionError(QStringLiteral("The grid has %1 rows; a spreadsheet holds at most %2.").arg(table.rowCount()).arg(LXW_ROW_MAX - 1));
    ExportWriter writer(path, QString());
    writer.open(table);
    writer.write(table, 0, table.rowCount());
    writer.close();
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
    if (m_busy)
        throw ActionError(QStringLiteral("An export is still under way; try again when it has finished."));
    m_busy = true;
    const auto notBusy = qScopeGuard([this] { m_busy = false; });
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });

    // The rows the grid holds, and how many there are in all.
    auto *result = qobject_cast<QueryResultModel *>(&grid);
    const std::shared_ptr<const ResultTable> table = result ? result->table() : tableOf(grid);
    const int gridRows = table->rowCount();
    const qint64 total = result ? std::max<qint64>(result->dataRowCount(), gridRows) : gridRows;
    if (total + 1 > LXW_ROW_MAX)
        throw ActionError(QStringLiteral("The grid has %1 rows; a spreadsheet holds at most %2.").arg(total).arg(LXW_ROW_MAX - 1));

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = reserveExportFile(folder, windowName, m_clock.now());
    bool keepFile = false;
    const auto removePartial = qScopeGuard([&] {
        if (!keepFile)
            QFile::remove(path);
    });
    auto text = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("qvt-crm-clipboard-XXXXXX.txt")));
    if (!text->open())
        throw ActionError(QStringLiteral("The clipboard text of the export could not be written: %1.").arg(text->errorString()));
    text->close(); // the file stays until the object goes; the writer opens it by name

    // The rows the grid has not read yet: from its cursor, through this thread, to the writer.
    // The stream lives until the writer is done (the grid reads no rows meanwhile, so its
    // table does not change under the writer).
    std::unique_ptr<RowStream> rest = result ? result->unreadRows() : nullptr;

    Pipeline p;
    ExportWriter writer(path, text->fileName());
    std::thread worker([&] { writeAll(p, writer, *table, gridRows); });
    auto stopWorker = qScopeGuard([&] {
        {
            std::lock_guard lock(p.mutex);
            if (!p.finished)
                p.cancel = true;
        }
        p.changed.notify_all();
        worker.join();
    });

    QProgressDialog progress(QStringLiteral("Exporting the grid to a spreadsheet..."), QStringLiteral("Cancel"), 0,
                             int(std::max<qint64>(total, 1)), QApplication::activeWindow());
    progress.setWindowTitle(titles::QvtCrm);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(m_progressDelayMs);
    progress.setValue(0);
    qint64 shown = -1;
    const auto keepResponsive = [&] {
        QCoreApplication::processEvents();
        const qint64 written = p.written;
        if (written != shown && !progress.wasCanceled()) {
            shown = written;
            progress.setLabelText(written >= total
                                      ? QStringLiteral("Finishing the spreadsheet (%1 rows)...").arg(rowsText(written))
                                      : QStringLiteral("Exporting the grid to a spreadsheet: %1 of %2 rows...")
                                            .arg(rowsText(written), rowsText(total)));
            progress.setValue(int(std::min(written, total)));
        }
        if (progress.wasCanceled())
            p.cancel = true;
    };

    std::exception_ptr readError;
    while (rest && !p.cancel) {
        auto chunk = std::make_unique<ResultTable>(table->header());
        try {
            if (rest->read(*chunk, kChunkRows) == 0)
                break;
        } catch (...) {
            readError = std::current_exception();
            p.cancel = true;
            break;
        }
        std::unique_lock lock(p.mutex);
        while (p.chunks.size() >= size_t(kQueuedChunks) && !p.finished && !p.cancel) {
            p.changed.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
            keepResponsive();
            lock.lock();
        }
        if (p.finished || p.cancel)
            break;
        p.chunks.push_back(std::move(chunk));
        lock.unlock();
        p.changed.notify_all();
        keepResponsive();
    }
    {
        std::unique_lock lock(p.mutex);
        p.ended = true;
        p.changed.notify_all();
        while (!p.finished) {
            p.changed.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
            keepResponsive();
            p.changed.notify_all(); // a cancel for the writer
            lock.lock();
        }
    }
    worker.join();
    stopWorker.dismiss();
    rest.reset(); // the grid may read on

    if (readError)
        std::rethrow_exception(readError);
    if (p.cancel)
        return {}; // the partial file goes with removePartial
    if (p.error)
        std::rethrow_exception(p.error);
    keepFile = true;
    progress.hide();

    QGuiApplication::clipboard()->setMimeData(new ExportTextMimeData(std::move(text)));
    m_launcher.openFile(path);
    return path;
}

} // namespace qvt
