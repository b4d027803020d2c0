// Window handles unique across every process of the user: a handle one process writes into
// shared memory must later resolve in another process, and a stale handle must never name a
// newer window. A per-user counter in POSIX shared memory (mode 0600) hands out blocks of handles.
#include <atomic>
#include <fcntl.h>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/RemoteWindows.h"
#include "platform/win/WinPrivate.h"

namespace win {
namespace {

constexpr std::uint32_t kBlock = 256;
constexpr std::uint32_t kFirst = 0x10000; // below: the special handles and local handle spaces

std::uint32_t* mapSharedCounter() {
    const std::string name = "/memoleaf-window-handles-" + std::to_string(geteuid());
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Another user's object under our name would let it predict and collide with our handles.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0 ||
        (st.st_size < static_cast<off_t>(sizeof(std::uint32_t)) &&
         ftruncate(fd, sizeof(std::uint32_t)) != 0)) {
        close(fd);
        return nullptr;
    }
    void* p = mmap(nullptr, sizeof(std::uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(p);
}

// Without the shared counter, a random start keeps processes apart with high probability.
std::uint32_t randomStart() {
    std::random_device rd;
    return kFirst + (rd() % 0x40000000u) / kBlock * kBlock;
}

std::uint32_t takeBlock() {
    static std::uint32_t* shared = mapSharedCounter();
    static std::uint32_t fallback = randomStart();
    if (!shared) return std::exchange(fallback, fallback + kBlock);
    std::atomic_ref<std::uint32_t> counter(*shared);
    // A fresh counter starts past the reserved range; only a still-untouched value is replaced.
    std::uint32_t seen = counter.load();
    if (seen < kFirst) counter.compare_exchange_strong(seen, kFirst);
    const std::uint32_t start = counter.fetch_add(kBlock);
    return start;
}

} // namespace

namespace {

// The blocks this process took, by their first handle; with the lock held.
std::set<std::uint32_t>& blocksTaken() {
    static std::set<std::uint32_t> blocks;
    return blocks;
}

bool issuedHere(HWND hwnd) {
    const auto& blocks = blocksTaken();
    auto it = blocks.upper_bound(hwnd);
    return it != blocks.begin() && hwnd - *std::prev(it) < kBlock;
}

} // namespace

HWND allocateWindowHandle() {
    requireLock();
    static std::uint32_t next = 0, end = 0;
    if (next == end) {
        remote::listen(); // handles of this process can now be reached from the user's others
        next = takeBlock();
        end = next + kBlock;
        blocksTaken().insert(next);
    }
    return next++;
}

bool foreignHandle(HWND hwnd) {
    Lock lock(state().lock);
    return hwnd >= kFirst && !findQuiet(hwnd) && !issuedHere(hwnd);
}

LHANDLE allocateLocalHandle() {
    requireLock();
    return state().nextLocalHandle++;
}

} // namespace win
