// Helper process for the profile tests. "churn PATH" rewrites 200 keys for ever, with
// their values numbered by write, closing and reopening the profile every 100 writes, until it
// is killed. "exit PATH" writes one key and returns from main without closing the profile.
#include "platform/prf/Prf.h"

#include "tests/prf/WriterValues.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* path = argv[2];
    HINI hini = PrfOpenProfile(NULLHANDLE, path);
    if (hini == NULLHANDLE) return 3;
    if (std::strcmp(argv[1], "exit") == 0)
        return PrfWriteProfileString(hini, "App", "Key", "written") ? 0 : 4;
    for (std::uint32_t write = 0;; ++write) {
        prf::Bytes value = prftest::writerValue(write);
        std::string key = prftest::writerKey(write);
        PrfWriteProfileData(hini, "Churn", key.c_str(), value.data(), static_cast<ULONG>(value.size()));
        if (write % 100 == 99) {
            PrfCloseProfile(hini);
            if (write == 99) {
                std::puts("flushed");
                std::fflush(stdout);
            }
            hini = PrfOpenProfile(NULLHANDLE, path);
        }
    }
}
