#include "platform/tar_gz.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kMaxUnpackedBytes = std::size_t(4) << 30;

shell::Result<std::string> gunzip(std::string_view archive) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return shell::make_error("the update package could not be decompressed");
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data()));
    z.avail_in = static_cast<uInt>(archive.size());
    char buffer[64 * 1024];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&z);
            return shell::make_error("the update package is not a valid gzip stream");
        }
        out.append(buffer, sizeof buffer - z.avail_out);
        if (out.size() > kMaxUnpackedBytes) {
            inflateEnd(&z);
            return shell::make_error("the update package unpacks to more than 4 GiB");
        }
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            return shell::make_error("the update package is cut short");
        }
    }
    inflateEnd(&z);
    return out;
}

std::string field(const char* block, std::size_t offset, std::size_t length) {
    std::string text(block + offset, length);
    return text.substr(0, text.find('\0'));
}

std::uint64_t octal(const char* block, std::size_t offset, std::size_t length) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char c = block[offset + i];
        if (c >= '0' && c <= '7')
            value = value * 8 + static_cast<std::uint64_t>(c - '0');
        else if (c != ' ' && c != '\0')
            break;
    }
    return value;
}

bool checksum_ok(const char* block) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
    return sum == octal(block, 148, 8);
}

// A relative path made only of normal components, or nothing.
std::optional<fs::path> safe_relative(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return std::nullopt;
    fs::path out;
    for (const auto& part : fs::path(name)) {
        std::string text = part.string();
        if (text.empty() || text == ".")
            continue;
        if (text == "..")
            return std::nullopt;
        out /= part;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

// A link may only point further down from its own folder: no absolute target and no "..", so that no chain
// of links, however it is resolved, can lead out of the unpacked tree.
bool link_stays_inside(const std::string& target) {
    if (target.empty() || target.front() == '/')
        return false;
    for (const auto& part : fs::path(target))
        if (part == "..")
            return false;
    return true;
}

std::map<std::string, std::string> pax_records(std::string_view data) {
    std::map<std::string, std::string> records;
    while (!data.empty()) {
        std::size_t space = data.find(' ');
        if (space == std::string_view::npos)
            break;
        std::size_t length = std::strtoul(std::string(data.substr(0, space)).c_str(), nullptr, 10);
        if (length <= space || length > data.size())
            break;
        std::string_view record = data.substr(space + 1, length - space - 2);
        std::size_t eq = record.find('=');
        if (eq != std::string_view::npos)
            records[std::string(record.substr(0, eq))] = std::string(record.substr(eq + 1));
        data.remove_prefix(length);
    }
    return records;
}

std::string os_error(const std::string& what, int code) {
    return what + ": " + std::strerror(code) + " (os error " + std::to_string(code) + ")";
}

} // namespace

shell::Result<void> unpack_tar_gz(std::string_view archive, const fs::path& destination) {
    auto tar = gunzip(archive);
    if (!tar)
        return std::move(tar).take_error();
    const std::string& data = *tar;
    std::size_t pos = 0;
    std::string long_name, long_link;
    std::map<std::string, std::string> pax;
    bool ended = false;
    while (pos + kBlock <= data.size()) {
        const char* block = data.data() + pos;
        if (std::all_of(block, block + kBlock, [](char c) { return c == '\0'; })) {
            ended = true;
            break;
        }
        if (!checksum_ok(block))
            return shell::make_error("the update package has a damaged entry header");
        std::uint64_t size = octal(block, 124, 12);
        char type = block[156];
        std::size_t body = pos + kBlock;
        if (size > data.size() - body)
            return shell::make_error("the update package is cut short");
        std::string_view content(data.data() + body, size);
        pos = body + (size + kBlock - 1) / kBlock * kBlock;

        if (type == 'L') {
            long_name = std::string(content.substr(0, content.find('\0')));
            continue;
        }
        if (type == 'K') {
            long_link = std::string(content.substr(0, content.find('\0')));
            continue;
        }
        if (type == 'x') {
            pax = pax_records(content);
            continue;
        }
        if (type == 'g')
            continue;

        std::string name = field(block, 0, 100);
        if (std::string prefix = field(block, 345, 155);
            !prefix.empty() && std::memcmp(block + 257, "ustar", 5) == 0)
            name = prefix + "/" + name;
        if (!long_name.empty())
            name = long_name;
        if (auto it = pax.find("path"); it != pax.end())
            name = it->second;
        std::string link = field(block, 157, 100);
        if (!long_link.empty())
            link = long_link;
        if (auto it = pax.find("linkpath"); it != pax.end())
            link = it->second;
        long_name.clear();
        long_link.clear();
        pax.clear();

        auto relative = safe_relative(name);
        if (!relative) {
            if (type == '5' && (name == "./" || name == "."))
                continue;
            return shell::make_error("the update package holds an unsafe path: " + name);
        }
        fs::path target = destination / *relative;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return shell::make_error(os_error(target.parent_path().string(), ec.value()));
        auto mode = static_cast<mode_t>(octal(block, 100, 8) & 0777);
        if (type == '5') {
            if (::mkdir(target.c_str(), (mode | 0700) & 0755) != 0 && errno != EEXIST)
                return shell::make_error(os_error(target.string(), errno));
        } else if (type == '0' || type == '\0' || type == '7') {
            int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            (mode & 0111) ? 0755 : 0644);
            if (fd < 0)
                return shell::make_error(os_error(target.string(), errno));
            std::size_t written = 0;
            while (written < content.size()) {
                ssize_t n = ::write(fd, content.data() + written, content.size() - written);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    int code = errno;
                    ::close(fd);
                    return shell::make_error(os_error(target.string(), code));
                }
                written += static_cast<std::size_t>(n);
            }
            if (::close(fd) != 0)
                return shell::make_error(os_error(target.string(), errno));
        } else if (type == '2') {
            if (!link_stays_inside(link))
                return shell::make_error("the update package holds a link that leaves its folder: " + name);
            if (::symlink(link.c_str(), target.c_str()) != 0)
                return shell::make_error(os_error(target.string(), errno));
        } else {
            return shell::make_error("the update package holds an entry of an unsupported kind: " + name);
        }
    }
    if (!ended)
        return shell::make_error("the update package is cut short");
    return shell::ok();
}

} // namespace platform
