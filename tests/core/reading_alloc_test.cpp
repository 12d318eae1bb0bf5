// Reading is the hot path of every builder: once the reader's buffer exists,
// taking lines, splitting them and reading their numbers must not touch the
// heap. The global operator new of this test binary is replaced by a counter
// that forwards to malloc (so ASan still sees every block) and counts only
// while a test switches it on.
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "nmea/fields.h"
#include "nmea/line_reader.h"
#include "nmea/sentence_reader.h"
#include "nmea/sentences.h"
#include "support/test_support.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* counted_alloc(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Counts the allocations made while it lives.
struct AllocationCount {
    AllocationCount() {
        allocations = 0;
        counting = true;
    }
    ~AllocationCount() { counting = false; }
    long so_far() const { return allocations.load(); }
};
}  // namespace

// Every plain form is replaced together with its delete, so no block is
// freed by an allocator other than the one that gave it out.
void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_alloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace plenvix {
namespace {

using test::ScratchDir;

class ReadingAllocation : public ScratchDir {};

TEST_F(ReadingAllocation, CounterSeesAllocations) {
    // Without this the zero below could come from a counter that never runs.
    AllocationCount count;
    auto* p = new std::string(100, 'x');
    EXPECT_GE(count.so_far(), 1);
    delete p;
}

TEST_F(ReadingAllocation, LinesFieldsAndNumbersAllocateNothing) {
    // Well over the reader's 1 MiB block, so refills happen inside the measured
    // part; mixed line ends and a line of other sentences on the way.
    std::string log;
    const int fixes = 16000;
    auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; };
    for (int i = 0; i < fixes; ++i) {
        const std::string time = two(10 + i / 3600) + two(i / 60 % 60) + two(i % 60) + ".000";
        const char* end = i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
        log += test::gga(time, 48.2 + i * 1e-5, -16.3 - i * 1e-5, 1, 170.0 + i % 50) + end;
        log += test::rmc(time, "140626", 48.2 + i * 1e-5, -16.3 - i * 1e-5, 20.0 + i % 7) + end;
        if (i % 100 == 0) log += "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\n";
    }
    ASSERT_GT(log.size(), 2u << 20);
    test::write_file(path("big.nmea"), log);

    LogWindow window(path("big.nmea"));  // the buffer is made here, outside the count
    long gga_read = 0, rmc_read = 0;
    double west_sum = 0, speed_sum = 0;
    {
        AllocationCount count;
        std::string_view line;
        while (window.next(line)) {
            if (is_gga(line)) {
                Fields f(line);
                auto pos = f.position(gga::latitude);
                auto alt = f.number(gga::altitude);
                auto quality = f.integer(gga::quality);
                auto sats = f.text(gga::satellites);
                if (pos && alt && quality == 1 && sats) {
                    ++gga_read;
                    west_sum += pos->east;
                }
            } else if (is_rmc(line)) {
                Fields f(line);
                auto pos = f.position(rmc::latitude);
                auto speed = f.number(rmc::speed);
                auto date = f.text(rmc::date);
                if (pos && speed && date == "140626") {
                    ++rmc_read;
                    speed_sum += *speed;
                }
            }
        }
        EXPECT_EQ(count.so_far(), 0);
    }
    // The window leaves out the first line (a GGA) and the last (an RMC); every
    // other fix must have been read, or the zero above proves little.
    EXPECT_EQ(gga_read, fixes - 1);
    EXPECT_EQ(rmc_read, fixes - 1);
    EXPECT_LT(west_sum, 0.0);
    EXPECT_GT(speed_sum, 20.0 * (fixes - 1));
}

TEST_F(ReadingAllocation, EveryTalkerReadingAllocatesOnlyWhileItsTextsGrow) {
    // GP and GN sentences of every second: the reader copies each sentence it
    // holds; its strings are reused, so the count stays flat however long the log.
    std::string log;
    const int fixes = 16000;
    auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; };
    for (int i = 0; i < fixes; ++i) {
        const std::string time = two(10 + i / 3600) + two(i / 60 % 60) + two(i % 60) + ".000";
        const std::string gga = test::gga(time, 48.2 + i * 1e-5, 16.3, 1, 170.0);
        const std::string rmc = test::rmc(time, "140626", 48.2 + i * 1e-5, 16.3, 20.0);
        log += gga + "\n" + test::as_talker(gga, "GN") + "\n" + rmc + "\n" + test::as_talker(rmc, "GN") + "\n";
    }
    ASSERT_GT(log.size(), 2u << 20);
    test::write_file(path("gn.nmea"), log);

    LogWindow window(path("gn.nmea"));
    test::RecordingHost host;
    Reading reading;
    reading.all_talkers = true;
    SentenceReader sentences(window, host, reading);
    long gn = 0, others = 0;
    {
        AllocationCount count;
        SentenceKind kind;
        std::string_view text;
        while (sentences.next<Wanted::gga_then_rmc>(kind, text)) {
            const bool read = Fields(text).position(kind == SentenceKind::gga ? gga::latitude : rmc::latitude).has_value();
            if (read && text.substr(1, 2) == "GN") {
                ++gn;
            } else {
                ++others;
            }
        }
        EXPECT_LT(count.so_far(), 40);
    }
    EXPECT_EQ(gn, 2 * fixes - 1);  // the window leaves out the first GGA and the last GN RMC
    EXPECT_EQ(others, 1);          // the last second's GP RMC stands in for it
}

}  // namespace
}  // namespace plenvix
