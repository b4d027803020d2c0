// The file a drag out offers to other programs. File managers read or move it only after they
// have confirmed the drop, so it outlives the drag. It lives in a directory made for it alone
// (0700, under the user's runtime directory, else the cache directory), so no file of the user's
// is ever replaced and no planted link is followed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace drg {

class DragFile {
public:
    // A new directory holding `name` with `data`; null when either cannot be made (the name must
    // be a plain file name).
    static std::unique_ptr<DragFile> create(const std::string& name, std::string_view data);
    // Removes the file, when it is still there, and its directory.
    ~DragFile();
    DragFile(const DragFile&) = delete;
    DragFile& operator=(const DragFile&) = delete;

    const std::string& directory() const { return directory_; }
    const std::string& name() const { return name_; }
    // Another program renamed or removed the file: it is no longer in its directory as written.
    bool left() const;

private:
    struct Made {}; // only create() makes one
public:
    DragFile(Made, std::string directory, std::string name, int dirFd, std::uint64_t inode);

private:
    std::string directory_;
    std::string name_;
    int dirFd_;
    std::uint64_t inode_;
};

// Removes the directories of drag files left by processes that no longer run (killed, or ended
// while a file manager still held the file).
void SweepDragFiles();

} // namespace drg
