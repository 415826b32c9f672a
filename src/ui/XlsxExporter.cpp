#include "ui/XlsxExporter.h"

#include "data/ActionError.h"
#include "data/ResultTable.h"
#include "ports/Clock.h"
#include "ports/Launcher.h"
#include "ports/Titles.h"
#include "ui/ResultGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDate>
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
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qvt {

namespace {

// A sheet cell holds at most 32,767 UTF-16 units (a character outside the Basic Multilingual
// Plane takes two).
constexpr size_t kMaxCellUnits = 32767;

// True where "_xHHHH_" starts at p: a spreadsheet reads it as the character HHHH.
bool startsEscapeLike(const char *p, const char *end)
{
    if (end - p < 7 || (p[1] != 'x' && p[1] != 'X') || p[6] != '_')
        return false;
    return std::all_of(p + 2, p + 6, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); });
}

// The start of the text up to `limit` units, where a character counts `units(lead byte)`.
template <typename Units>
const char *cutAt(const char *utf8, const char *end, size_t limit, Units units)
{
    size_t counted = 0;
    const char *p = utf8;
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c & 0xC0) == 0x80)
            continue;
        if (counted + units(c) > limit)
            break;
        counted += units(c);
    }
    return p;
}

size_t utf16Units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; } // four bytes: a surrogate pair
size_t oneCharacter(unsigned char) { return 1; }

// The text as a cell holds it and reads it back: cut after kMaxCellUnits UTF-16 units (never
// inside a character), and the "_" of every "_xHHHH_" in it escaped as "_x005F_", so that the
// text reads back as written. (libxlsxwriter escapes control characters that way itself, but
// not text that already looks like an escape.)
const char *cellText(const char *utf8, QByteArray &spare)
{
    // No more bytes than a cell's units and no "_": as it is (almost every cell; no count).
    const size_t bytes = strnlen(utf8, kMaxCellUnits + 1);
    if (bytes <= kMaxCellUnits && !std::memchr(utf8, '_', bytes))
        return utf8;
    const char *end = bytes > kMaxCellUnits ? cutAt(utf8, utf8 + std::strlen(utf8), kMaxCellUnits, utf16Units) : utf8 + bytes;
    for (;;) {
        spare.resize(0);
        const char *copied = utf8;
        size_t escapes = 0;
        for (const char *p = utf8; (p = static_cast<const char *>(std::memchr(p, '_', size_t(end - p)))); ++p) {
            if (startsEscapeLike(p, end)) {
                spare.append(copied, p - copied);
                spare.append("_x005F");
                copied = p; // the "_" itself follows
                ++escapes;
            }
        }
        if (escapes == 0)
            break;
        spare.append(copied, end - copied);
        if (size_t(spare.size()) <= kMaxCellUnits) // no more characters than bytes
            return spare.constData();
        // libxlsxwriter refuses a text of more than kMaxCellUnits characters as it is handed
        // over, escapes included: a long text with escapes is cut by as many characters more.
        const size_t characters = size_t(std::count_if(spare.cbegin(), spare.cend(), [](char c) { return (c & 0xC0) != 0x80; }));
        if (characters <= kMaxCellUnits)
            return spare.constData();
        end = cutAt(utf8, end, size_t(std::count_if(utf8, end, [](char c) { return (c & 0xC0) != 0x80; })) - (characters - kMaxCellUnits),
                    oneCharacter);
    }
    if (*end == '\0')
        return utf8;
    spare = QByteArray(utf8, end - utf8);
    return spare.constData();
}

// The number a cell of a number column holds: its text must be the whole of a plain number
// (as the grid shows one) with no more significant digits than a spreadsheet keeps (15), so
// nothing is lost. Anything else is written as text.
bool numberOf(const char *text, double &value)
{
    const size_t n = strnlen(text, 32);
    if (n == 0 || n == 32)
        return false;
    int digits = 0;
    bool significant = false;
    for (size_t i = 0; i < n && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            significant = significant || c != '0';
            digits += significant ? 1 : 0;
        } else if (c != '-' && c != '.') {
            return false;
        }
    }
    const char *first = text + (text[0] == '-' ? 1 : 0);
    if (digits > 15 || (first[0] == '0' && first[1] >= '0' && first[1] <= '9')) // a leading zero is text
        return false;
    const auto [stop, error] = std::from_chars(text, text + n, value);
    return error == std::errc() && stop == text + n && std::isfinite(value);
}

// The date-time a cell of a date-time column holds: its text as the grid shows a date-time
// ("3/5/2022 3:07:00 PM", data::formatStoredDateTime), from 1900 on (a spreadsheet's first
// date). Anything else is written as text.
bool dateTimeOf(const char *text, lxw_datetime &out)
{
    const char *p = text;
    const auto number = [&p](int most, int &value) {
        int n = 0;
        value = 0;
        for (; n < most && *p >= '0' && *p <= '9'; ++n, ++p)
            value = value * 10 + (*p - '0');
        return n > 0;
    };
    const auto expect = [&p](char c) { return *p == c ? (++p, true) : false; };
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!(number(2, month) && expect('/') && number(2, day) && expect('/') && number(4, year) && expect(' ')
          && number(2, hour) && expect(':') && number(2, minute) && expect(':') && number(2, second) && expect(' ')))
        return false;
    if ((p[0] != 'A' && p[0] != 'P') || p[1] != 'M' || p[2] != '\0')
        return false;
    if (year < 1900 || !QDate::isValid(year, month, day) || hour < 1 || hour > 12 || minute > 59 || second > 59)
        return false;
    out.year = year;
    out.month = month;
    out.day = day;
    out.hour = hour % 12 + (p[0] == 'P' ? 12 : 0);
    out.min = minute;
    out.sec = second;
    return true;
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

// The window's caption as a file name: letters, digits, blanks, "-" and "_" stay, any other
// character becomes "_"; at most kMaxNameChars characters (each at most three bytes in UTF-8,
// so that the name with its time and number stays within a file system's 255 bytes).
QString safeFileName(const QString &caption)
{
    constexpr qsizetype kMaxNameChars = 60;
    QString out;
    for (QChar c : caption)
        out += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') ? c : u'_';
    out = out.simplified().left(kMaxNameChars).trimmed();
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
// Cells of number and date-time columns are written as numbers and date-times, all others
// (and the header) as text, which a spreadsheet never reads as a number or a formula.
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
        // Date-times as the grid shows them, in a column wide enough to show them.
        m_dateFormat = workbook_add_format(m_workbook);
        if (!m_dateFormat)
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        format_set_num_format(m_dateFormat, "m/d/yyyy h:mm:ss AM/PM");
        if (!m_textPath.isEmpty()) {
            m_text = std::fopen(QFile::encodeName(m_textPath).constData(), "wb");
            if (!m_text)
                throw ActionError(QStringLiteral("The clipboard text of the export could not be written to %1.")
                                      .arg(QDir::toNativeSeparators(m_textPath)));
            m_buffer.reserve(kTextBuffer + 64 * 1024);
        }
        m_columns = header.columnCount();
        m_kinds = header.kinds();
        m_numberWidths.assign(size_t(m_columns), 0);
        for (int c = 0; c < m_columns; ++c) {
            if (m_kinds[size_t(c)] == ResultTable::Kind::DateTime)
                check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), kDateTimeWidth, nullptr));
            check(worksheet_write_string(m_sheet, 0, lxw_col_t(c), cellText(header.headerUtf8(c), m_spare), nullptr));
            if (m_text) {
                if (c > 0)
                    m_buffer.append('\t');
                appendCell(m_buffer, header.headerUtf8(c));
            }
        }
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
                    writeCell(lxw_col_t(c), cell);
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
        // A number wider than its column would show in exponent form: the column takes it.
        for (int c = 0; c < m_columns; ++c) {
            if (m_numberWidths[size_t(c)] > kDefaultWidthChars)
                check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), m_numberWidths[size_t(c)] + 1.0, nullptr));
        }
        lxw_workbook *workbook = std::exchange(m_workbook, nullptr);
        check(workbook_close(workbook)); // frees the workbook in every case
    }

private:
    static constexpr size_t kTextBuffer = size_t(1) << 20;
    static constexpr double kDateTimeWidth = 21; // "12/31/2022 12:59:59 PM"
    static constexpr size_t kDefaultWidthChars = 8;

    void writeCell(lxw_col_t column, const char *cell)
    {
        switch (m_kinds[column]) {
        case ResultTable::Kind::Number: {
            double value = 0;
            if (numberOf(cell, value)) {
                size_t &width = m_numberWidths[column];
                width = std::max(width, std::strlen(cell));
                check(worksheet_write_number(m_sheet, m_row, column, value, nullptr));
                return;
            }
            break;
        }
        case ResultTable::Kind::DateTime: {
            lxw_datetime time{};
            if (dateTimeOf(cell, time)) {
                check(worksheet_write_datetime(m_sheet, m_row, column, &time, m_dateFormat));
                return;
            }
            break;
        }
        case ResultTable::Kind::Text: break;
        }
        check(worksheet_write_string(m_sheet, m_row, column, cellText(cell, m_spare), nullptr));
    }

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
    lxw_format *m_dateFormat = nullptr;
    std::FILE *m_text = nullptr;
    QByteArray m_buffer;
    QByteArray m_spare;
    int m_columns = 0;
    std::vector<ResultTable::Kind> m_kinds;
    std::vector<size_t> m_numberWidths; // the longest number text of each column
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

QString reserveExportFile(const QString &folder, const QString &windowCaption, const QDateTime &time, const QString &extension)
{
    if (!QDir().mkpath(folder))
        throw ActionError(QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)));
    const QString base = safeFileName(windowCaption) + u' ' + time.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.%2").arg(base, extension) : QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(extension);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        // Created here or taken by an earlier save: the name is free only when creating it works.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists())
            throw ActionError(QStringLiteral("The file %1 could not be created: %2.").arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    throw ActionError(QStringLiteral("No free file name in %1.").arg(QDir::toNativeSeparators(folder)));
}

XlsxExporter::XlsxExporter(Launcher &launcher, const Clock &clock) : m_launcher(launcher), m_clock(clock) {}

ExportedFile XlsxExporter::exportGrid(QAbstractItemModel &grid, const QString &windowCaption)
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
    const QString path = reserveExportFile(folder, windowCaption, m_clock.now());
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
        auto chunk = std::make_unique<ResultTable>(table->header(), table->kinds());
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
    ExportedFile exported{path, {}};
    try {
        m_launcher.openFile(path);
    } catch (const ActionError &e) {
        exported.notOpened = e.message(); // the file and the rows are there all the same
    }
    return exported;
}

} // namespace qvt
