#pragma once

// The machine's load beside every result: other work on the same cores changes the times (not
// the memory figures), so a result is read together with the load it was measured under.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <string>

namespace qvt::bench {

// /proc/loadavg: "1-min 5-min 15-min running/total last-pid"; empty where there is none.
inline QString loadAverageLine()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

// The 1-minute and 5-minute load averages as counters of the result (load_1m, load_5m), taken
// when the benchmark ends.
inline void recordLoad(benchmark::State &state)
{
    const QStringList fields = loadAverageLine().split(u' ');
    if (fields.size() < 2)
        return;
    state.counters["load_1m"] = fields.at(0).toDouble();
    state.counters["load_5m"] = fields.at(1).toDouble();
}

// Registers a benchmark whose result carries the load it ran under: microseconds, five
// repetitions, their aggregates only.
template <class Fn>
void registerMeasured(const std::string &name, Fn fn)
{
    auto measured = [fn](benchmark::State &state) {
        fn(state);
        recordLoad(state);
    };
    benchmark::RegisterBenchmark(name.c_str(), measured)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// The load when the program starts, in the context block of the results file.
inline const bool kLoadAtStartRecorded = [] {
    benchmark::AddCustomContext("load_at_start", loadAverageLine().toStdString());
    return true;
}();

} // namespace qvt::bench
