/*
 * Installs a package by building the complete new tree beside the old one and swapping the two at
 * the end. The steps run in a fixed order: unpack, check the required file, carry over links,
 * swap. Until the swap only the staging folder is written to, so an earlier failure just discards
 * it.
 */
#include "platform/tree_swap.h"

#include "platform/tar_gz.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string os_error(const std::string& what, int code) {
    return what + ": " + std::strerror(code) + " (os error " + std::to_string(code) + ")";
}

// A fresh sibling folder of `dir` named after it; nothing when it cannot be made.
shell::Result<fs::path> make_sibling(const fs::path& dir, const char* tag) {
    // A sibling lies in the same parent folder, where rename can normally reach it without
    // crossing file systems. mkdtemp replaces the X characters in place, so pattern then holds the
    // real name.
    std::string pattern = dir.string() + "." + tag + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return shell::make_error(os_error(dir.parent_path().string(), errno));
    return fs::path(pattern);
}

// Swaps two existing paths in one step, so neither name is ever absent. On failure errno tells the
// caller why.
bool exchange(const fs::path& a, const fs::path& b) {
#ifdef SYS_renameat2
    constexpr unsigned kRenameExchange = 1u << 1;
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kRenameExchange) == 0;
#else
    // Leads the caller to the two-rename way.
    errno = ENOSYS;
    return false;
#endif
}

} // namespace

shell::Result<void> replace_tree_from_tar_gz(int archive_fd, const fs::path& install_dir,
                                             const std::string& required_file,
                                             const std::vector<fs::path>& kept_links) {
    std::error_code ec;
    if (!fs::is_directory(install_dir, ec))
        return shell::make_error("the install folder " + install_dir.string() + " does not exist");
    auto staging = make_sibling(install_dir, "update");
    if (!staging)
        return std::move(staging).take_error();
    auto discard = [&](const fs::path& dir) { fs::remove_all(dir, ec); };

    if (auto unpacked = unpack_tar_gz_file(archive_fd, *staging); !unpacked) {
        discard(*staging);
        return unpacked;
    }
    // symlink_status does not follow links, so a symlink under the required name is refused as
    // well.
    if (!fs::is_regular_file(fs::symlink_status(*staging / required_file, ec))) {
        discard(*staging);
        return shell::make_error("the update package does not contain " + required_file);
    }
    for (const auto& link : kept_links) {
        auto from = install_dir / link;
        auto to = *staging / link;
        // The package wins where it holds anything at that path, even a dangling link.
        if (!fs::is_symlink(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec)))
            continue;
        fs::create_directories(to.parent_path(), ec);
        // The target text is copied unchanged; a relative one resolves as before once the tree is
        // swapped in.
        auto target = fs::read_symlink(from, ec);
        if (!ec)
            fs::create_symlink(target, to, ec);
        if (ec) {
            discard(*staging);
            return shell::make_error("could not keep " + link.string() + ": " + ec.message());
        }
    }
    ::chmod(staging->c_str(), 0755);

    // One atomic exchange where the file system offers it; otherwise two renames with a way back.
    if (exchange(*staging, install_dir)) {
        // After the exchange the staging path names the old install, so this removes the old tree.
        discard(*staging);
        return shell::ok();
    }
    if (errno != EINVAL && errno != ENOSYS) {
        // Saved first, because the removal may change errno.
        int code = errno;
        discard(*staging);
        return shell::make_error(os_error(install_dir.string(), code));
    }
    auto previous = make_sibling(install_dir, "previous");
    if (!previous) {
        discard(*staging);
        return std::move(previous).take_error();
    }
    // Only the unique name is needed; the old install moves to it.
    fs::remove(*previous, ec);
    if (::rename(install_dir.c_str(), previous->c_str()) != 0) {
        int code = errno;
        discard(*staging);
        return shell::make_error(os_error(install_dir.string(), code));
    }
    // Between the two renames nothing exists at install_dir. If this one fails, the old tree is
    // renamed back.
    if (::rename(staging->c_str(), install_dir.c_str()) != 0) {
        int code = errno;
        ::rename(previous->c_str(), install_dir.c_str());
        discard(*staging);
        return shell::make_error(os_error(install_dir.string(), code));
    }
    discard(*previous);
    return shell::ok();
}

} // namespace platform
