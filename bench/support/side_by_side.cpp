/*
 * Gathers benchmark figures while the runs are reported and hands them to a closing function at
 * the end. RunSideBySide starts the run with a SideBySideReporter, whose ReportRuns files each run
 * in Results under its name. Finalize then calls the closing function, which can pass a Table to
 * Print; Print looks each row's names up with Find and gives the figures to the column cells. A
 * missing figure travels as a null pointer and becomes "-" in Time and Ratio.
 */
#include "bench/support/side_by_side.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace swivex::bench {

double Figures::Counter(const std::string& name) const {
    const auto c = counters.find(name);
    return c != counters.end() ? c->second : 0;
}

namespace {

// The run name carries no aggregate suffix, so a benchmark's median, its stddev and its single
// runs share one key.
std::string NameOf(const benchmark::BenchmarkReporter::Run& run) {
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

Figures FiguresOf(const benchmark::BenchmarkReporter::Run& run) {
    Figures f;
    f.realTime = run.GetAdjustedRealTime();
    f.cpuTime = run.GetAdjustedCPUTime();
    for (const auto& [name, counter] : run.counters) {
        f.counters[name] = counter.value;
    }
    return f;
}

} // namespace

void Results::Add(const benchmark::BenchmarkReporter::Run& run) {
    // A failed run leaves no entry, so Find returns null unless another run of that name
    // succeeded.
    if (run.error_occurred) return;
    const std::string name = NameOf(run);
    const Figures f = FiguresOf(run);
    if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
        if (run.aggregate_name == "median") {
            // Assigning f resets both spreads to 0. Median and stddev may come in either order:
            // whichever comes second finds the other and joins them.
            Figures& m = medians_[name] = f;
            if (const auto s = spreads_.find(name); s != spreads_.end()) {
                m.realSpread = s->second.realTime;
                m.cpuSpread = s->second.cpuTime;
            }
        } else if (run.aggregate_name == "stddev") {
            spreads_[name] = f;
            if (const auto m = medians_.find(name); m != medians_.end()) {
                m->second.realSpread = f.realTime;
                m->second.cpuSpread = f.cpuTime;
            }
        }
        // Other aggregates, such as the mean, end here too, so none is counted below as a single
        // run.
        return;
    }
    // The mean is renewed from the totals after each run: times of 10 and 14 give a total of 24, a
    // count of 2 and a mean of 12.
    Sum& s = sums_[name];
    ++s.count;
    s.total.realTime += f.realTime;
    s.total.cpuTime += f.cpuTime;
    s.mean.realTime = s.total.realTime / s.count;
    s.mean.cpuTime = s.total.cpuTime / s.count;
    for (const auto& [counter, value] : f.counters) {
        // The inner addition updates the total first; a counter not seen before starts from 0.
        s.mean.counters[counter] = (s.total.counters[counter] += value) / s.count;
    }
}

// A median wins over the mean of the single runs. The pointer leads into a map, whose entries stay
// in place as others are added, so it holds as long as this Results does.
const Figures* Results::Find(const std::string& name) const {
    if (const auto m = medians_.find(name); m != medians_.end()) return &m->second;
    if (const auto s = sums_.find(name); s != sums_.end()) return &s->second.mean;
    return nullptr;
}

Column LabelColumn(std::string heading, int width, std::size_t index) {
    // at() throws when a row has fewer labels than index asks for.
    return {std::move(heading), width, [index](const Row& row, const RowFigures&) { return row.labels.at(index); },
            Column::Align::Left};
}

// The cell function receives the row's pointers as they are, so it must handle null before reading
// a figure.
Column FigureColumn(std::string heading, int width, std::function<std::string(const RowFigures&)> cell) {
    return {std::move(heading), width,
            [cell = std::move(cell)](const Row&, const RowFigures& figures) { return cell(figures); }};
}

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string Number(const char* format, double value, bool present) {
    if (!present) return "-";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Sizes up to 99999 x 9999 fill exactly 12 characters, so 655 x 649 and 6000 x 4000 line up.
std::string SizeLabel(int32_t width, int32_t height) {
    char text[32];
    std::snprintf(text, sizeof text, "%5d x %-4d", width, height);
    return text;
}

std::string Time(const Figures* f, const char* format, Clock clock) {
    if (!f) return "-";
    return Number(format, clock == Clock::Real ? f->realTime : f->cpuTime);
}

// A result below 1 means a took less time: 4 over 5 prints 0.80.
std::string Ratio(const Figures* a, const Figures* b, Clock clock) {
    if (!a || !b) return "-";
    return clock == Clock::Real ? Number("%.2f", a->realTime / b->realTime) : Number("%.2f", a->cpuTime / b->cpuTime);
}

namespace {

void PrintLine(const std::vector<Column>& columns, const std::function<std::string(const Column&)>& text) {
    const char* separator = "";
    for (const Column& c : columns) {
        // printf reads a negative width given through * as left alignment, so one format serves
        // both.
        const int width = c.align == Column::Align::Left ? -c.width : c.width;
        std::printf("%s%*s", separator, width, text(c).c_str());
        separator = " ";
    }
    std::printf("\n");
}

} // namespace

void Print(const Table& table, const Results& results) {
    PrintLine(table.columns, [](const Column& c) { return c.heading; });
    for (const Row& row : table.rows) {
        RowFigures figures;
        for (const std::string& name : row.benchmarks) figures.push_back(results.Find(name));
        // Only the first benchmark decides whether the row appears; a peer that did not run is
        // still passed on as null.
        if (figures.empty() || !figures.front()) continue;
        PrintLine(table.columns, [&](const Column& c) { return c.cell(row, figures); });
    }
}

SideBySideReporter::SideBySideReporter(Closing closing)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), closing_(std::move(closing)) {}

void SideBySideReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) results_.Add(run);
}

void SideBySideReporter::Finalize() {
    ConsoleReporter::Finalize();
    // Runs after the base class has finished, when results_ holds every reported run. An empty
    // closing would throw here.
    closing_(results_);
}

int RunSideBySide(int argc, char** argv, SideBySideReporter::Closing closing) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so this check has to follow it: whatever is
    // left is unknown.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SideBySideReporter reporter(std::move(closing));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace swivex::bench
