// Export of a large result grid to .xlsx: the program's whole export of a freshly bound grid
// (14 columns from SQLite, 250,000 and 1,000,000 rows: the rows the grid has not read stream
// from its cursor to the file and the clipboard text), the export of a grid whose rows are all
// read already, and libxlsxwriter writing the same cells straight from a grid's table, for
// the ratio.
//
// Time is wall-clock (the file is written on a worker thread). Every benchmark reports
// peak_rss_mb (the process's resident peak during the iteration, reset before it through
// /proc/self/clear_refs) and rss_growth_mb (that peak less the resident size at its start).
// The results file's context holds the machine's load average (load_avg) at the start, and
// load_avg_1m each benchmark's at its end.
// Run: see bench/README.md.
#include "app/SystemClock.h"
#include "data/DateTexts.h"
#include "data/Db.h"
#include "data/ResultTable.h"
#include "data/Schema.h"
#include "ports/Launcher.h"
#include "ui/QueryResultModel.h"
#include "ui/XlsxExporter.h"

#include <benchmark/benchmark.h>

#include "MachineLoad.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace qvt;

namespace {

constexpr int kColumns = 14;

// In number order, as a grid reads it as the view needs it.
const data::Statement kQuery = data::Statement::ordered(
    QStringLiteral("select ID,name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,address,"
                   "[user id],circle from complain"),
    {}, {{QStringLiteral("ID"), false, false}});

// Resident memory in MiB from /proc/self/status ("VmRSS" now, "VmHWM" the peak).
double statusMb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    }
    return 0;
}

// Sets the peak back to the present resident size (Linux 4.0 and later).
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// CPU seconds of the whole process (every thread) so far.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class MemoryWatch {
public:
    MemoryWatch()
    {
        resetPeak();
        m_start = statusMb("VmRSS");
        m_cpuStart = processCpuSeconds();
    }
    void report(benchmark::State &state)
    {
        const double peak = statusMb("VmHWM");
        state.counters["peak_rss_mb"] = std::max(state.counters["peak_rss_mb"].value, peak);
        state.counters["rss_growth_mb"] = std::max(state.counters["rss_growth_mb"].value, peak - m_start);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["process_max_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
        // CPU seconds of every thread per iteration (cpu_time is the benchmark's own thread
        // only): with the wall time it shows how much of the two cores the export had.
        state.counters["process_cpu_s"] = benchmark::Counter(state.counters["process_cpu_s"].value + processCpuSeconds() - m_cpuStart,
                                                             benchmark::Counter::kAvgIterations);
        // The machine's load when the iteration ended (the context has it only at the start).
        double load[1] = {0};
        if (getloadavg(load, 1) == 1)
            state.counters["load_avg_1m"] = load[0];
    }

private:
    double m_start = 0;
    double m_cpuStart = 0;
};

class NoLauncher final : public Launcher {
public:
    void openUrl(const QUrl &) override {}
    void openFile(const QString &path) override { QFile::remove(path); }
    void startProgram(const QString &, const QStringList &) override {}
};

// A database of `rows` complaints, made once per size.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<data::ConnectionFactory> factory;

    explicit Fixture(int kRows)
    {
        data::DatabaseConfig config;
        config.backend = data::Backend::Sqlite;
        config.path = dir.filePath(QStringLiteral("bench.db"));
        factory = std::make_unique<data::ConnectionFactory>(config, true);
        data::Db db = factory->open();
        data::schema::create(db);
        db.exec(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                    "INSERT INTO complain(name,mobile,[issue date],description,status,[close date],ssa,fe,[fe mob],pending,"
                    "address,[user id],circle) SELECT 'CUSTOMER '||i, '98'||printf('%08d',i), "
                    "datetime('2022-03-05 15:07:00', '+'||i||' minutes'), 'NO DIAL TONE SINCE MORNING, CHECKED ONT '||(i%97), "
                    "CASE WHEN i%3=0 THEN 'CLOSED' ELSE 'OPEN' END, "
                    "CASE WHEN i%3=0 THEN datetime('2022-03-06 10:00:00', '+'||i||' minutes') END, 'KOTA', 'RAVI KUMAR', "
                    "'9876543210', i%240, 'H.NO. '||i||', MG ROAD, KOTA', 'cust'||i||'@ftth', 'RAJASTHAN' FROM n")
                    .arg(kRows));
    }
    static Fixture &get(int rows)
    {
        static std::map<int, std::unique_ptr<Fixture>> made;
        auto &f = made[rows];
        if (!f)
            f = std::make_unique<Fixture>(rows);
        return *f;
    }
};

// The whole result read into a grid model (outside the timing).
std::unique_ptr<QueryResultModel> readGrid(int rows)
{
    auto model = std::make_unique<QueryResultModel>();
    data::Db db = Fixture::get(rows).factory->open();
    model->bind(db, kQuery);
    model->fetchAll();
    return model;
}

// Memory freed by one benchmark goes back to the system before the next one measures.
void releaseMemory()
{
    QGuiApplication::clipboard()->clear();
    malloc_trim(0);
}

void BM_ExportGrid(benchmark::State &state)
{
    const int kRows = int(state.range(0));
    Fixture &f = Fixture::get(kRows);
    NoLauncher launcher;
    SystemClock clock;
    XlsxExporter exporter(launcher, clock);
    for (auto _ : state) {
        QGuiApplication::clipboard()->clear();
        MemoryWatch memory;
        {
            QueryResultModel model;
            data::Db db = f.factory->open();
            model.bind(db, kQuery);
            exporter.exportGrid(model, QStringLiteral("Form4"));
        }
        memory.report(state);
        releaseMemory();
    }
    state.counters["rows"] = kRows;
    bench::recordLoad(state);
}

void BM_ExportFetchedGrid(benchmark::State &state)
{
    const int kRows = int(state.range(0));
    NoLauncher launcher;
    SystemClock clock;
    XlsxExporter exporter(launcher, clock);
    auto model = readGrid(kRows);
    for (auto _ : state) {
        QGuiApplication::clipboard()->clear();
        MemoryWatch memory;
        exporter.exportGrid(*model, QStringLiteral("Form4"));
        memory.report(state);
    }
    model.reset();
    releaseMemory();
    state.counters["rows"] = kRows;
    bench::recordLoad(state);
}

// The same cells, from the same compact table, written by libxlsxwriter alone.
void BM_LibxlsxwriterDirect(benchmark::State &state)
{
    const int kRows = int(state.range(0));
    auto model = readGrid(kRows);
    const std::shared_ptr<const ResultTable> table = model->table();
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("direct.xlsx")));
    for (auto _ : state) {
        MemoryWatch memory;
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        for (int c = 0; c < kColumns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), table->headerUtf8(c), nullptr);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const char *cell = table->cellUtf8(r, c);
                if (*cell)
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell, nullptr);
            }
        }
        if (workbook_close(workbook) != LXW_NO_ERROR)
            state.SkipWithError("the workbook could not be written");
        memory.report(state);
    }
    model.reset();
    releaseMemory();
    state.counters["rows"] = kRows;
    bench::recordLoad(state);
}

// The file of an export alone (one thread, no clipboard text), from a grid's table: its cells
// typed as the query's columns are (numbers and date-times written as such), or every cell
// text. The difference is what typed cells cost; both run in one process, one after the
// other, so that a busy machine weighs on both alike.
void BM_WriteXlsx(benchmark::State &state)
{
    const int kRows = int(state.range(0));
    const bool typed = state.range(1) != 0;
    auto model = readGrid(kRows);
    std::shared_ptr<const ResultTable> table = model->table();
    if (!typed) {
        auto text = std::make_shared<ResultTable>(table->header());
        QStringList cells;
        for (int r = 0; r < table->rowCount(); ++r) {
            cells.clear();
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->cell(r, c);
            text->appendRow(cells);
        }
        table = text;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("write.xlsx"));
    for (auto _ : state) {
        MemoryWatch memory;
        writeXlsx(*table, path);
        memory.report(state);
    }
    table.reset();
    model.reset();
    releaseMemory();
    state.counters["rows"] = kRows;
    bench::recordLoad(state);
}

} // namespace

BENCHMARK(BM_LibxlsxwriterDirect)->Arg(250000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportFetchedGrid)->Arg(250000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExportGrid)->Arg(250000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteXlsx)->ArgNames({"rows", "typed"})->Args({250000, 0})->Args({250000, 1})->Args({250000, 0})->Args({250000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// A million rows: the export's memory does not grow with the rows.
BENCHMARK(BM_LibxlsxwriterDirect)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ExportGrid)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char **argv)
{
    qvt::data::settleLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Exports go to a documents folder of their own, gone at the end.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
