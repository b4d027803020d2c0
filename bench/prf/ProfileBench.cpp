// Costs of a note manager's profile: 1 000 notes with 10 keys each. Opening reads and checks the
// whole file; a write costs one in-memory edit and, at the flush, one atomic file replacement.
#include "platform/prf/Prf.h"

#include "platform/prf/ProfileFile.h"
#include "platform/prf/ProfileFormat.h"
#include "platform/prf/ProfileService.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kApps = 1000;
constexpr int kKeysPerApp = 10;

// Gives each of NOTE1 to NOTE1000 ten values: 200 bytes for key 8, 36 for key 4 and 4 for each of
// the other eight, so 268 bytes per application and 268 000 in all. Every byte of a value is the
// low byte of app + key; for application 300 and key 8 that is 308 - 256 = 52.
prf::ProfileImage noteProfile() {
    const char* keys[kKeysPerApp] = {"CreationDate", "WordWrap", "TitleBar",  "ShowState", "NotePos",
                                     "Font",         "Color",    "TextColor", "NoteText",  "Extra"};
    prf::ProfileImage image;
    for (int app = 1; app <= kApps; ++app) {
        std::string name = "NOTE" + std::to_string(app);
        for (int key = 0; key < kKeysPerApp; ++key)
            image.write(name, keys[key],
                        prf::Bytes(key == 8   ? 200
                                   : key == 4 ? 36
                                              : 4,
                                   std::uint8_t(app + key)));
    }
    return image;
}

// A directory with the profile file, removed when the benchmark ends.
class ProfileFixture {
public:
    ProfileFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prf-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so the pattern has to be a
        // modifiable string.
        dir_ = ::mkdtemp(pattern.data());
        path_ = dir_ / "MEMOLEAF.INI";
        prf::replaceFile(path_, prf::serializeProfile(noteProfile()));
    }
    // The destructor removes the directory, so a copy would delete it while the other fixture
    // still uses it.
    ProfileFixture(const ProfileFixture&) = delete;
    ProfileFixture& operator=(const ProfileFixture&) = delete;
    ~ProfileFixture() { std::filesystem::remove_all(dir_); }
    const char* path() const { return path_.c_str(); }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

void BM_OpenProfile(benchmark::State& state) {
    ProfileFixture fixture;
    for (auto _ : state) {
        HINI hini = PrfOpenProfile(NULLHANDLE, fixture.path());
        benchmark::DoNotOptimize(hini);
        // Closing is inside the timing too, and each pass opens the profile anew.
        PrfCloseProfile(hini);
    }
}
BENCHMARK(BM_OpenProfile)->Unit(benchmark::kMillisecond);

void BM_WriteKeyAndFlush(benchmark::State& state) {
    ProfileFixture fixture;
    HINI hini = PrfOpenProfile(NULLHANDLE, fixture.path());
    std::uint32_t counter = 0;
    for (auto _ : state) {
        // A new number each pass means the write changes the stored value. It is 4 bytes long, as
        // noteProfile made ShowState, so the file does not grow from pass to pass.
        ++counter;
        PrfWriteProfileData(hini, "NOTE500", "ShowState", &counter, sizeof counter);
        // Flushing within the loop puts the file replacement into every measured pass. After a
        // failure the loop ends, and the profile is still closed below.
        if (!prf::ProfileService::instance().flush(hini)) state.SkipWithError("flush failed");
    }
    PrfCloseProfile(hini);
}
BENCHMARK(BM_WriteKeyAndFlush)->Unit(benchmark::kMillisecond);

// The in-memory halves of the two above, without the disk.
void BM_ParseProfile(benchmark::State& state) {
    prf::Bytes file = prf::serializeProfile(noteProfile());
    for (auto _ : state)
        benchmark::DoNotOptimize(prf::parseProfile(file));
    // Passes times file size lets the library report a throughput in bytes per second beside the
    // time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ParseProfile)->Unit(benchmark::kMicrosecond);

void BM_SerializeProfile(benchmark::State& state) {
    // Built once before the loop, so only the serializing is timed.
    prf::ProfileImage image = noteProfile();
    for (auto _ : state)
        benchmark::DoNotOptimize(prf::serializeProfile(image));
}
BENCHMARK(BM_SerializeProfile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
