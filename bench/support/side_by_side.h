#pragma once
// The benchmarks' report: Google Benchmark's console table as the runs come, then a closing
// table of this run's figures side by side, each of ours beside its peer measured in the same
// run. Links no Qt.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace swivex::bench {

// One benchmark's figures in this run: the median of its repetitions when they ran, else the
// mean of its runs. Times in the benchmark's own unit.
struct Figures {
    double realTime = 0, cpuTime = 0;
    // The standard deviation of the repetitions, when they ran; 0 otherwise.
    double realSpread = 0, cpuSpread = 0;
    std::map<std::string, double> counters;

    double Counter(const std::string& name) const; // 0 when the benchmark set no such counter
};

// A run's figures by benchmark name: the name the console table gives, without the settings
// after the arguments ("BM_Step/655/649", "BM_SmoothStep/w:655/h:649", "BM_Tick").
class Results {
public:
    void Add(const benchmark::BenchmarkReporter::Run& run);
    // Null when the benchmark did not run (filtered out, or it failed).
    const Figures* Find(const std::string& name) const;

private:
    struct Sum {
        Figures total, mean;
        int count = 0;
    };
    std::map<std::string, Figures> medians_;
    std::map<std::string, Figures> spreads_; // the stddev aggregates, until their median comes
    std::map<std::string, Sum> sums_;
};

// A row of the closing table: its labels, then the benchmarks it shows by name, ours first and
// its peer second, then any others its columns read.
struct Row {
    std::vector<std::string> labels;
    std::vector<std::string> benchmarks;
};

// The figures of a row's benchmarks in the row's order, null where one did not run.
using RowFigures = std::vector<const Figures*>;

// A column: its heading, its width in characters and the text of its cell in a row.
struct Column {
    enum class Align { Left, Right };
    std::string heading;
    int width;
    std::function<std::string(const Row&, const RowFigures&)> cell;
    Align align = Align::Right;
};

// The row's labels[index], left-aligned.
Column LabelColumn(std::string heading, int width, std::size_t index = 0);
// Text made of the row's figures, right-aligned.
Column FigureColumn(std::string heading, int width, std::function<std::string(const RowFigures&)> cell);

// printf's text of value, or "-" when a figure it comes from is missing.
std::string Number(const char* format, double value, bool present = true);

// A picture's size as a row label, "  655 x 649 ", aligned on the x.
std::string SizeLabel(int32_t width, int32_t height);

enum class Clock { Real, Processor };
// f's time with printf's format, or "-" when it did not run.
std::string Time(const Figures* f, const char* format, Clock clock = Clock::Real);
// a's time over b's to two decimals, or "-" when either did not run.
std::string Ratio(const Figures* a, const Figures* b, Clock clock = Clock::Real);

struct Table {
    std::vector<Column> columns;
    std::vector<Row> rows;
};

// A line of headings, then a line for each row whose first benchmark (ours) ran; one space
// between columns, a cell wider than its column pushes the rest of its line right.
void Print(const Table& table, const Results& results);

// Prints what Google Benchmark's console reporter prints (in colour only on a terminal, so a
// saved run reads as plain text), then calls closing with the run's figures.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    using Closing = std::function<void(const Results&)>;
    explicit SideBySideReporter(Closing closing);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    Closing closing_;
    Results results_;
};

// Runs the benchmarks the command line picks with a SideBySideReporter: main's exit status, 1
// for an argument it does not know.
int RunSideBySide(int argc, char** argv, SideBySideReporter::Closing closing);

} // namespace swivex::bench
