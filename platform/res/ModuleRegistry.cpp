// The loaded modules: the program's own resource image (NULLHANDLE) and the resource-only
// libraries opened with WinLoadLibrary. A library file is read whole and parsed once; its
// resources live until WinDeleteLibrary. Handles are never reused, so a stale one finds nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#include "platform/dos/CritSec.h"
#include "platform/res/Module.h"
#include "platform/res/Res.h"
#include "platform/res/ResourceSet.h"

namespace {

// A library larger than this is not a resource file of ours.
constexpr off_t MaxLibrarySize = 16 << 20;

class Registry {
public:
    static Registry& instance() {
        static Registry registry;
        return registry;
    }

    void setProgramImage(const BYTE* image, std::size_t size) {
        std::lock_guard lock(mutex_);
        programImage_ = std::span<const BYTE>(image, size);
        program_.reset();
    }

    HMODULE add(ResourceSet set) {
        std::lock_guard lock(mutex_);
        HMODULE handle = nextHandle_++;
        libraries_.emplace(handle, std::make_unique<ResourceSet>(std::move(set)));
        return handle;
    }

    bool remove(HMODULE module) {
        std::lock_guard lock(mutex_);
        return libraries_.erase(module) > 0;
    }

    const ResourceSet* find(HMODULE module) {
        std::lock_guard lock(mutex_);
        if (module != NULLHANDLE) {
            auto it = libraries_.find(module);
            return it == libraries_.end() ? nullptr : it->second.get();
        }
        if (!program_)
            program_ = std::make_unique<ResourceSet>(ResReadImage(programImage_).value_or(ResourceSet{}));
        return program_.get();
    }

private:
    std::mutex mutex_;
    std::span<const BYTE> programImage_;
    std::unique_ptr<ResourceSet> program_;
    std::map<HMODULE, std::unique_ptr<ResourceSet>> libraries_;
    HMODULE nextHandle_ = 1;
};

// Reads the whole file. Only a regular file will do: a FIFO or a device would block start-up or
// never end, and is no library of ours anyway.
std::optional<std::vector<BYTE>> readLibraryFile(PCSZ fileName) {
    int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct ::stat st {};
    std::optional<std::vector<BYTE>> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxLibrarySize) {
        std::vector<BYTE> buffer(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < buffer.size()) {
            ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done == buffer.size()) bytes = std::move(buffer);
    }
    ::close(fd);
    return bytes;
}

template <typename Map>
const typename Map::mapped_type* lookup(HMODULE module, ULONG id, Map ResourceSet::*member) {
    const ResourceSet* set = Registry::instance().find(module);
    if (!set || id > 0xFFFF) return nullptr;
    const Map& map = set->*member;
    auto it = map.find(static_cast<USHORT>(id));
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

void ResSetProgramImage(const BYTE* image, std::size_t size) {
    Registry::instance().setProgramImage(image, size);
}

HMODULE WinLoadLibrary(HAB, PCSZ fileName) {
    DosCritSecGate();
    if (!fileName) return NULLHANDLE;
    auto bytes = readLibraryFile(fileName);
    if (!bytes) return NULLHANDLE;
    auto set = ResReadImage(*bytes);
    return set ? Registry::instance().add(std::move(*set)) : NULLHANDLE;
}

BOOL WinDeleteLibrary(HAB, HMODULE module) {
    DosCritSecGate();
    return module != NULLHANDLE && Registry::instance().remove(module) ? TRUE : FALSE;
}

const MenuTemplate* ResFindMenu(HMODULE module, ULONG id) {
    return lookup(module, id, &ResourceSet::menus);
}
const DialogTemplate* ResFindDialog(HMODULE module, ULONG id) {
    return lookup(module, id, &ResourceSet::dialogs);
}
const AcceleratorTableTemplate* ResFindAccelTable(HMODULE module, ULONG id) {
    return lookup(module, id, &ResourceSet::accelTables);
}
const IconTemplate* ResFindIcon(HMODULE module, ULONG id) {
    return lookup(module, id, &ResourceSet::icons);
}
const std::string* ResFindString(HMODULE module, ULONG id) {
    return lookup(module, id, &ResourceSet::strings);
}
