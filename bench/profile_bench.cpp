// Settings reads from a large ini file: a program reads a dozen keys at
// start, each a profile read. The file is parsed once per change, so a
// read after the first costs a look-up, and a write costs one parse more.
#include "base/text16.h"
#include "data/profile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An ini of about 10 MB: many sections of filler keys, the program's own
// section last.
class LargeIni {
public:
    LargeIni() {
        folder_ = fs::temp_directory_path() / ("lumi-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        path_ = Utf8ToUtf16((folder_ / "LumiMonthly.ini").string());
        std::ofstream out(folder_ / "LumiMonthly.ini", std::ios::binary);
        for (int section = 0; out.tellp() < 10'000'000; ++section) {
            out << "[Filler" << section << "]\r\n";
            for (int key = 0; key < 100; ++key) {
                out << "Key" << key << "=some value of moderate length " << key << "\r\n";
            }
        }
        out << "[LumiMonthly]\r\nPosX=120\r\nPosY=40\r\nTopMost=1\r\n";
        out.close();
        // Written in an earlier session, as a program finds it at start.
        fs::last_write_time(folder_ / "LumiMonthly.ini",
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ~LargeIni() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const char16_t* Path() const { return path_.c_str(); }

private:
    fs::path folder_;
    std::u16string path_;
};

void BM_ReadKeyOfLargeIni(benchmark::State& state) {
    LargeIni ini;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetPrivateProfileInt(u"LumiMonthly", u"PosX", 0, ini.Path()));
    }
}
BENCHMARK(BM_ReadKeyOfLargeIni)->Unit(benchmark::kMicrosecond);

// A write, then a read: the write replaces the file, so the read parses it
// (and the file stays unsettled, so every read parses it).
void BM_WriteThenReadKeyOfLargeIni(benchmark::State& state) {
    LargeIni ini;
    int value = 0;
    for (auto _ : state) {
        WritePrivateProfileString(u"LumiMonthly", u"PosY",
                                  Utf8ToUtf16(std::to_string(++value)).c_str(), ini.Path());
        benchmark::DoNotOptimize(GetPrivateProfileInt(u"LumiMonthly", u"PosY", 0, ini.Path()));
    }
}
BENCHMARK(BM_WriteThenReadKeyOfLargeIni)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
