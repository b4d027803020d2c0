// Named shared memory. A block is one user object: a header page with the full name and size,
// then the caller's bytes. The object's name is a hash of the whole block name, so no byte of the
// name reaches a path.
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"
#include "platform/dos/NameHash.h"
#include "platform/dos/UserObject.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

namespace {

// Creates, opens, queries and frees named blocks of memory shared among the user's processes.
// DosAllocSharedMem writes the header while the object still has a temporary name, and
// DosGetNamedSharedMem finds the object by hash and checks that header. Both end in publish, which
// files the Block under the address the caller receives. DosFreeMem and
// DosQueryNamedSharedMemCreator accept only such an address. The map and its entries are guarded
// by one mutex, and destroying a Block unmaps it and, in the creator, removes its name.
constexpr std::string_view namePrefix = "\\SHAREMEM\\";
constexpr std::size_t maxNameLength = 255;
constexpr std::uint32_t blockMagic = 0x4D4D4231; // "MMB1"

struct BlockHeader {
    std::atomic<std::uint32_t> magic;
    std::uint32_t size;
    std::uint32_t nameLength;
    char name[maxNameLength + 1];
};

// Move-only, since it owns a mapping and descriptors. Moving empties creatorLock in the source, so
// only the final holder removes the object's name.
struct Block {
    dos::Mapping mapping;
    dos::Fd creatorLock; // held by the creator; its name lives as long as it
    dos::Fd opened;      // of a block opened by name: tells whether its creator still holds it
    std::string path;
    Block() = default;
    Block(Block&&) = default;
    Block& operator=(Block&&) = default;
    ~Block() {
        // The members are closed after this body, so the name goes while the creator's lock is
        // still held.
        if (creatorLock) dos::removeUserObject(path, creatorLock.get());
    }
};

struct Blocks {
    std::mutex lock;
    std::map<void*, Block> byAddress;
};

Blocks& blocks() {
    static Blocks instance;
    return instance;
}

std::size_t pageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// With 4096-byte pages, 1 and 4096 both give 4096, and 4097 gives 8192.
std::size_t roundToPages(std::size_t bytes) {
    return (bytes + pageSize() - 1) / pageSize() * pageSize();
}

bool validName(PCSZ name) {
    if (!name) return false;
    std::string_view text(name);
    // The upper limit makes the name fit the header's array; the lower one keeps the prefix loop
    // inside the text.
    if (text.size() > maxNameLength || text.size() < namePrefix.size()) return false;
    for (std::size_t i = 0; i < namePrefix.size(); ++i) {
        // Only the prefix ignores case. The rest of the name is later compared byte for byte.
        if (std::toupper(static_cast<unsigned char>(text[i])) != namePrefix[i]) return false;
    }
    return true;
}

BlockHeader& headerOf(const dos::Mapping& mapping) {
    return *static_cast<BlockHeader*>(mapping.base());
}

// The address the caller gets lies one page past the mapping's base, so it is page-aligned and the
// header stays out of the caller's range.
void* userBytes(const dos::Mapping& mapping) {
    return static_cast<char*>(mapping.base()) + pageSize();
}

bool namesMatch(const BlockHeader& header, std::string_view name) {
    // The acquire load pairs with the release store in writeHeader, so length and name are read
    // only once complete. Equal lengths also keep memcmp within the stored name.
    return header.magic.load(std::memory_order_acquire) == blockMagic && header.nameLength == name.size() &&
           std::memcmp(header.name, name.data(), name.size()) == 0;
}

void writeHeader(BlockHeader& header, std::string_view name, ULONG cb) {
    header.size = cb;
    header.nameLength = static_cast<std::uint32_t>(name.size());
    std::memcpy(header.name, name.data(), name.size());
    // Must stay last: the magic declares the fields above valid.
    header.magic.store(blockMagic, std::memory_order_release);
}

APIRET fromErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// Opens the block of that name from one of its places; a block of another name that shares its
// key counts as absent.
APIRET openBlock(std::string_view name, bool writable, Block& block) {
    APIRET rc = ERROR_FILE_NOT_FOUND;
    for (const std::string& path : dos::userObjectPaths("mem", dos::nameHash(name))) {
        int error = 0;
        dos::Fd fd = dos::openUserObject(path, writable, error);
        if (!fd) {
            // An error other than absence is remembered while the search goes on. Access denied in
            // the first place and nothing in the second returns ERROR_ACCESS_DENIED; a match in
            // the second still succeeds.
            if (error != ENOENT) rc = fromErrno(error);
            continue;
        }
        block.mapping = dos::mapUserObject(fd.get(), dos::userObjectSize(fd.get()), writable, error);
        // Without at least one byte beyond the header page there is no user area to hand out.
        if (!block.mapping.base() || block.mapping.size() <= pageSize()) continue;
        const BlockHeader& header = headerOf(block.mapping);
        // The size in the header must fit the real object. With 4096-byte pages, a block of 5000
        // bytes needs 9096 and its object has 12288.
        if (!namesMatch(header, name) || pageSize() + header.size > block.mapping.size()) continue;
        block.opened = std::move(fd);
        return NO_ERROR;
    }
    // Drops the mapping of a candidate that was rejected, so a failed call leaves the block empty.
    block.mapping = dos::Mapping();
    return rc;
}

void* publish(Block block) {
    // Taken before the move empties the mapping. The address stays valid, because moving a Mapping
    // passes on its base without mapping again.
    void* address = userBytes(block.mapping);
    std::lock_guard guard(blocks().lock);
    blocks().byAddress.emplace(address, std::move(block));
    return address;
}

} // namespace

APIRET DosAllocSharedMem(PVOID* ppb, PCSZ name, ULONG cb, ULONG flags) {
    DosCritSecGate();
    if (!ppb || cb == 0 || (flags & (PAG_READ | PAG_WRITE)) == 0) return ERROR_INVALID_PARAMETER;
    if (!validName(name)) return ERROR_INVALID_NAME;
    // Blocks and semaphores of ended processes are only reclaimed when asked for; clear them here.
    for (const char* kind : {"mem", "sem", "new"})
        dos::sweepDeadUserObjects(kind);
    // A live block of that name in the user's other place counts as well: one name, one block.
    if (Block existing; openBlock(name, false, existing) == NO_ERROR) return ERROR_ALREADY_EXISTS;
    std::size_t total = pageSize() + roundToPages(cb);
    Block block;
    block.path = dos::userObjectPath("mem", dos::nameHash(name));
    int error = 0;
    // Runs on the temporary file, so the header is complete before other processes can find the
    // block by name. It fills block.mapping, which the Block destructor unmaps if creation fails
    // later.
    auto prepare = [&](int fd) {
        block.mapping = dos::mapUserObject(fd, total, true, error);
        if (!block.mapping.base()) return false;
        writeHeader(*std::construct_at(&headerOf(block.mapping)), name, cb);
        return true;
    };
    block.creatorLock = dos::createUserObject(block.path, total, prepare, error);
    // Another process may take the name after the check above; the creation then fails with
    // EEXIST, which becomes ERROR_ALREADY_EXISTS.
    if (!block.creatorLock) return fromErrno(error);
    *ppb = publish(std::move(block));
    return NO_ERROR;
}

APIRET DosGetNamedSharedMem(PVOID* ppb, PCSZ name, ULONG flags) {
    DosCritSecGate();
    if (!ppb || (flags & (PAG_READ | PAG_WRITE)) == 0) return ERROR_INVALID_PARAMETER;
    if (!validName(name)) return ERROR_INVALID_NAME;
    Block block;
    // Without PAG_WRITE the object is opened and mapped read-only. Each successful call makes a
    // mapping of its own, to be freed by its own address.
    const APIRET rc = openBlock(name, (flags & PAG_WRITE) != 0, block);
    if (rc != NO_ERROR) return rc;
    *ppb = publish(std::move(block));
    return NO_ERROR;
}

APIRET DosQuerySharedMemProblem(PCSZ name, ULONG cb, PCH buffer) {
    DosCritSecGate();
    if (!buffer || cb == 0) return ERROR_INVALID_PARAMETER;
    if (!validName(name)) return ERROR_INVALID_NAME;
    // A problem with the user's directory comes first; only without one are the block's possible
    // paths checked for another user's object. An empty text means neither was found.
    std::string problem = dos::userObjectProblem();
    for (const std::string& path : dos::userObjectPaths("mem", dos::nameHash(name)))
        if (problem.empty()) problem = dos::foreignObject(path);
    // Leaves room for the terminator: with cb 1 the caller gets an empty string, and longer texts
    // are cut.
    const std::size_t copied = std::min<std::size_t>(problem.size(), cb - 1);
    std::memcpy(buffer, problem.data(), copied);
    buffer[copied] = '\0';
    return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb) {
    DosCritSecGate();
    // Outlives the guard declared after it, so unmapping and removing the name happen once the map
    // is unlocked.
    Block freed;
    std::lock_guard guard(blocks().lock);
    auto found = blocks().byAddress.find(pb);
    if (found == blocks().byAddress.end()) return ERROR_INVALID_ADDRESS;
    freed = std::move(found->second);
    blocks().byAddress.erase(found);
    return NO_ERROR;
}

APIRET DosQueryNamedSharedMemCreator(PVOID pb) {
    DosCritSecGate();
    std::lock_guard guard(blocks().lock);
    auto found = blocks().byAddress.find(pb);
    if (found == blocks().byAddress.end()) return ERROR_INVALID_ADDRESS;
    const Block& block = found->second;
    // Answered without testing the lock: probing through the creator's own descriptor would
    // convert its exclusive lock and then drop it.
    if (block.creatorLock) return NO_ERROR;
    return block.opened && !dos::userObjectCreatorEnded(block.opened.get()) ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}
