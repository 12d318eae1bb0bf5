// convert_bench: throughput of every calculation over large synthetic logs,
// of reading alone, and of packing a KMZ. Runs by hand (see bench/README.md), never in ctest.
//
// Log sizes: --log_seconds=N (1 Hz log, default 200000) and
// --log10_seconds=N (10 Hz log, default 7200; a day is 86400), or the
// environment variables PLENVIX_BENCH_SECONDS and PLENVIX_BENCH_10HZ_SECONDS.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/host.h"
#include "app/archive/archive.h"
#include "app/core/log.h"
#include "app/core/run.h"
#include "app/gui/pump_throttle.h"
#include "kml/kml_file.h"
#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentence_reader.h"
#include "nmea/sentences.h"
#include "common/failure.h"
#include "synth_log.h"
#include "tracks/builders.h"
#include "gpx/nmea_to_gpx.h"

namespace fs = std::filesystem;
using namespace plenvix;

namespace {

struct NullHost : Host {
    void write(std::string_view) override {}
    void write_error(std::string_view) override {}
    void pump() override {}
    bool ask_yes_no(std::string_view, Answer) override { return false; }
    void sleep_ms(int) override {}
};

// Pumps as the window does (a yield due every 20 ms, checked on every call
// with the same clock) and remembers the longest time between two calls: how
// long the window would have gone without its events.
struct WindowLikeHost : NullHost {
    void pump() override {
        auto now = PumpThrottle::Clock::now();
        if (calls++ > 0) longest = std::max(longest, now - last);
        last = now;
        if (throttle.due(now)) ++yields;
    }
    PumpThrottle throttle;
    PumpThrottle::Clock::time_point last{};
    PumpThrottle::Clock::duration longest{};
    long long calls = 0, yields = 0;
};

double seconds_1hz = 200000;
double seconds_10hz = 7200;

const fs::path& scratch_dir() {
    static const fs::path dir = [] {
        std::string templ = (fs::temp_directory_path() / "plenvix-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        return fs::path(templ);
    }();
    return dir;
}

struct BenchLog {
    fs::path path;
    synth::LogSummary summary;
};

// Generated on first use, so a filtered run only writes the logs it needs.
const BenchLog& bench_log(int rate_hz) {
    auto make = [](int rate, double seconds) {
        synth::LogOptions o;
        o.rate_hz = rate;
        o.duration_s = seconds;
        o.seed = 7;
        BenchLog log;
        log.path = scratch_dir() / (std::to_string(rate) + "hz.nmea");
        log.summary = synth::write_log(log.path, o);
        std::fprintf(stderr, "generated %s: %llu fixes, %.1f MB\n", log.path.c_str(),
                     static_cast<unsigned long long>(log.summary.fixes), log.summary.bytes / 1e6);
        return log;
    };
    if (rate_hz == 10) {
        static const BenchLog log = make(10, seconds_10hz);
        return log;
    }
    static const BenchLog log = make(1, seconds_1hz);
    return log;
}

void report(benchmark::State& state, const BenchLog& log, const fs::path& output) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * log.summary.bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * log.summary.fixes));
    std::error_code ec;
    auto size = fs::file_size(output, ec);
    if (!ec) state.counters["out_MB"] = static_cast<double>(size) / 1e6;
    fs::remove(output, ec);
}

// One calculation's folder in a KML document, through the builder the run
// would call for it.
void convert_kml(benchmark::State& state, int rate_hz, const std::string& calc, const Reading& reading = {}) {
    const BenchLog& log = bench_log(rate_hz);
    NullHost host;
    const fs::path out = scratch_dir() / "out.kml";
    for (auto _ : state) {
        KML_File kml(out, "bench");
        kml.folder_open(calc);
        const Calculation c = parse_calculation(calc);
        if (c.builder == Builder::acceleration) {
            NMEA_to_Beschleunigungen(log.path, c, kml, host, reading);
        } else if (c.builder == Builder::detail) {
            NMEA_to_Detail(log.path, c, kml, host, reading);
        } else {
            NMEA_to_Line(log.path, c, kml, host, reading);
        }
        kml.folder_close();
        kml.close();
    }
    report(state, log, out);
}

void convert_gpx(benchmark::State& state, int rate_hz, const Reading& reading = {}) {
    const BenchLog& log = bench_log(rate_hz);
    NullHost host;
    fs::path out;
    for (auto _ : state) {
        try {
            out = log.path.parent_path() / NMEA_to_GPX(log.path, parse_calculation("GPX"), host, reading).document;
        } catch (const Failure& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    if (!out.empty()) report(state, log, out);
}

// The whole run as the window's Start button makes it: fix test, builders,
// size rule (a large KML is packed into a KMZ).
template <typename H>
void whole_run(benchmark::State& state, const BenchLog& log, const std::string& choice) {
    H host;
    const fs::path cwd = fs::current_path();  // the run changes it
    for (auto _ : state) {
        FileList files{fs::absolute(log.path).string()};
        Log run_log(host);
        if (!KML_Erstellen(choice, files, run_log)) {
            state.SkipWithError("the run ended by a failure");
            break;
        }
    }
    fs::current_path(cwd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * log.summary.bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * log.summary.fixes));
    if constexpr (std::is_same_v<H, WindowLikeHost>) {
        using ms = std::chrono::duration<double, std::milli>;
        state.counters["longest_gap_ms"] = ms(host.longest).count();
        state.counters["pumps"] = static_cast<double>(host.calls);
    }
    for (const auto& entry : fs::directory_iterator(scratch_dir())) {
        auto ext = entry.path().extension();
        if (ext == ".kml" || ext == ".kmz" || ext == ".gpx") fs::remove(entry.path());
    }
}

// The detail KML of the 1 Hz log, written on first use; in a folder of its
// own, which the whole runs' clean-up leaves alone.
const fs::path& detail_kml() {
    static const fs::path kml = [] {
        fs::create_directories(scratch_dir() / "pack");
        const fs::path p = scratch_dir() / "pack" / "pack.kml";
        NullHost host;
        KML_File doc(p, "pack");
        doc.folder_open("Details_Speed_Speed");
        NMEA_to_Detail(bench_log(1).path, parse_calculation("Details_Speed_Speed"), doc, host);
        doc.folder_close();
        doc.close();
        std::fprintf(stderr, "generated %s: %.1f MB\n", p.c_str(), static_cast<double>(fs::file_size(p)) / 1e6);
        return p;
    }();
    return kml;
}

// The archive packing as the program does it.
void pack_kmz(benchmark::State& state) {
    const fs::path& kml = detail_kml();
    const fs::path out = kml.parent_path() / "pack.kmz";
    for (auto _ : state) {
        try {
            kml2kmz(kml, out);
        } catch (const Failure& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(kml)));
    state.counters["out_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    fs::remove(out);
}

// The same archive with libzip's own deflate, zlib's level 6: what packing
// took before.
void pack_kmz_zlib(benchmark::State& state) {
    const fs::path& kml = detail_kml();
    const fs::path out = kml.parent_path() / "pack-zlib.kmz";
    for (auto _ : state) {
        int err = 0;
        zip_t* za = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        zip_source_t* src = za ? zip_source_file(za, kml.c_str(), 0, -1) : nullptr;
        zip_int64_t idx = src ? zip_file_add(za, "pack.kml", src, ZIP_FL_OVERWRITE) : -1;
        if (idx < 0 || zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6) < 0 ||
            zip_close(za) < 0) {
            state.SkipWithError("libzip failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(kml)));
    state.counters["out_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
    fs::remove(out);
}

// The 1 Hz log without its line ends: one line of some 30 MB, as a binary
// log can hold. Reading it must take about what the log with its lines does.
const BenchLog& one_line_log() {
    static const BenchLog log = [] {
        BenchLog one{scratch_dir() / "one-line.nmea", bench_log(1).summary};
        std::ifstream in(bench_log(1).path, std::ios::binary);
        std::ofstream out(one.path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
        out << text;
        one.summary.bytes = text.size();
        return one;
    }();
    return log;
}

// Lines of the window alone: the line reader's share of every builder.
void read_lines(benchmark::State& state, const BenchLog& log) {
    for (auto _ : state) {
        size_t total = 0;
        for_each_window_line(log.path, [&](std::string_view line) { total += line.size(); });
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * log.summary.bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * log.summary.fixes));
}

// The number reads the builders make of a GGA or an RMC sentence.
struct FieldReads {
    double sum = 0;
    long long sats = 0;
    void gga_fields(std::string_view text) {
        Fields f(text, gga::altitude);
        if (auto pos = f.position(gga::latitude)) sum += pos->north + pos->east;
        sum += f.number(gga::altitude).value_or(0.0) + f.number(gga::hdop).value_or(0.0);
        sats += f.integer(gga::quality).value_or(0) + f.integer(gga::satellites).value_or(0);
    }
    void rmc_fields(std::string_view text) {
        Fields f(text, rmc::date);
        if (auto pos = f.position(rmc::latitude)) sum += pos->north + pos->east;
        sum += f.number(rmc::speed).value_or(0.0);
        benchmark::DoNotOptimize(f.text(rmc::date));
    }
};

// Lines, recognition, splitting and the number reads the builders make;
// with all_talkers through the reading of every talker: its recognition,
// checksum test and choice of one sentence per kind and UTC time.
void read_fields(benchmark::State& state, bool all_talkers) {
    const BenchLog& log = bench_log(1);
    for (auto _ : state) {
        FieldReads reads;
        if (all_talkers) {
            LogWindow window(log.path);
            NullHost host;
            Reading reading;
            reading.all_talkers = true;
            SentenceReader sentences(window, host, reading);
            SentenceKind kind;
            std::string_view text;
            while (sentences.next<Wanted::gga_then_rmc>(kind, text)) {
                if (kind == SentenceKind::gga) {
                    reads.gga_fields(text);
                } else {
                    reads.rmc_fields(text);
                }
            }
        } else {
            for_each_window_line(log.path, [&](std::string_view line) {
                if (is_gga(line)) {
                    reads.gga_fields(line);
                } else if (is_rmc(line)) {
                    reads.rmc_fields(line);
                }
            });
        }
        benchmark::DoNotOptimize(reads.sum);
        benchmark::DoNotOptimize(reads.sats);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * log.summary.bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * log.summary.fixes));
}

// Takes "--name=value" out of argv, so Google Benchmark doesn't see it.
bool take_flag(int& argc, char** argv, std::string_view name, double& value) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a.size() > name.size() + 1 && a.substr(0, name.size()) == name && a[name.size()] == '=') {
            value = std::stod(std::string(a.substr(name.size() + 1)));
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            return true;
        }
    }
    return false;
}

double env_seconds(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::stod(v) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    seconds_1hz = env_seconds("PLENVIX_BENCH_SECONDS", seconds_1hz);
    seconds_10hz = env_seconds("PLENVIX_BENCH_10HZ_SECONDS", seconds_10hz);
    take_flag(argc, argv, "--log_seconds", seconds_1hz);
    take_flag(argc, argv, "--log10_seconds", seconds_10hz);

    const char* const tracks[] = {"Hoehe_Boden", "Hoehe_relativ", "Hoehe_absolut", "Speed_relativ", "Beschleunigung"};
    const char* const details[] = {"Details_Speed_Speed", "Details_Speed_G-Force", "Details_Hoehe_Speed",
                                   "Details_Hoehe_G-Force"};
    auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); };

    ms(benchmark::RegisterBenchmark("Read/lines/1Hz", [](benchmark::State& s) { read_lines(s, bench_log(1)); }));
    ms(benchmark::RegisterBenchmark("Read/lines/1Hz/one_line",
                                    [](benchmark::State& s) { read_lines(s, one_line_log()); }));
    ms(benchmark::RegisterBenchmark("Read/fields/1Hz", [](benchmark::State& s) { read_fields(s, false); }));
    for (const char* calc : tracks) {
        ms(benchmark::RegisterBenchmark(("Convert/1Hz/" + std::string(calc)).c_str(),
                                        [c = std::string(calc)](benchmark::State& s) { convert_kml(s, 1, c); }));
    }
    for (int rate : {1, 10}) {
        for (const char* calc : details) {
            std::string name = "Convert/" + std::to_string(rate) + "Hz/" + calc;
            ms(benchmark::RegisterBenchmark(
                name.c_str(), [rate, c = std::string(calc)](benchmark::State& s) { convert_kml(s, rate, c); }));
        }
    }
    ms(benchmark::RegisterBenchmark("Convert/1Hz/GPX", [](benchmark::State& s) { convert_gpx(s, 1); }));
    // What the reading of every talker costs, next to the default above.
    Reading all_talkers;
    all_talkers.all_talkers = true;
    ms(benchmark::RegisterBenchmark("AllTalkers/Read/fields/1Hz", [](benchmark::State& s) { read_fields(s, true); }));
    ms(benchmark::RegisterBenchmark("AllTalkers/Convert/1Hz/Speed_relativ", [all_talkers](benchmark::State& s) {
        convert_kml(s, 1, "Speed_relativ", all_talkers);
    }));
    ms(benchmark::RegisterBenchmark("AllTalkers/Convert/1Hz/Details_Speed_Speed", [all_talkers](benchmark::State& s) {
        convert_kml(s, 1, "Details_Speed_Speed", all_talkers);
    }));
    ms(benchmark::RegisterBenchmark("AllTalkers/Convert/1Hz/GPX",
                                    [all_talkers](benchmark::State& s) { convert_gpx(s, 1, all_talkers); }));
    ms(benchmark::RegisterBenchmark("Run/1Hz/all_tracks", [](benchmark::State& s) {
        whole_run<NullHost>(s, bench_log(1), "Hoehe_Boden:Hoehe_relativ:Hoehe_absolut:Speed_relativ:Beschleunigung");
    }));
    // The same run without and with the window's pump: the difference is what
    // pumping costs, and the longest gap says how live the window stays.
    for (int rate : {1, 10}) {
        std::string name = "Run/" + std::to_string(rate) + "Hz/default_details";
        ms(benchmark::RegisterBenchmark(
            name.c_str(), [rate](benchmark::State& s) { whole_run<NullHost>(s, bench_log(rate), ":Details_Speed_Speed"); }));
        ms(benchmark::RegisterBenchmark((name + "/window_pump").c_str(), [rate](benchmark::State& s) {
            whole_run<WindowLikeHost>(s, bench_log(rate), ":Details_Speed_Speed");
        }));
    }
    // A log of one long line: the fix test and the builder each read it
    // whole (its window, all lines but the first and the last, is empty).
    ms(benchmark::RegisterBenchmark("Run/1Hz/one_line/default_details", [](benchmark::State& s) {
        whole_run<NullHost>(s, one_line_log(), ":Details_Speed_Speed");
    }));

    ms(benchmark::RegisterBenchmark("Pack/1Hz/Details_Speed_Speed", pack_kmz));
    ms(benchmark::RegisterBenchmark("Pack/1Hz/Details_Speed_Speed/libzip_zlib6", pack_kmz_zlib));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch_dir(), ec);
    return 0;
}
