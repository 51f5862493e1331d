/*
 * Turns a gzip-compressed tar stream into files, folders and links in one forward pass. Both entry
 * points wrap their input in a CompressedSource and give it to an Inflater, from which unpack
 * pulls 512-byte headers and entry contents. The Inflater holds the one position in the archive,
 * so each entry must consume its content and padding, or the next header would be read from the
 * wrong place. Names from extension entries are kept until the next real entry uses them. Nothing
 * is undone on failure: what was already written stays for the caller to remove.
 */
#include "platform/tar_gz.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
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
// Bounds the inflated stream as a whole, headers, padding and skipped content included. The cast
// comes before the shift because 4 << 30 does not fit an int.
constexpr std::size_t kMaxUnpackedBytes = std::size_t(4) << 30;

// Reads compressed bytes: returns how many it put into `buffer` (0 at the end), or fails with a text.
using CompressedSource = std::function<shell::Result<std::size_t>(char* buffer, std::size_t size)>;

// The archive inflated on demand, a buffer's worth at a time.
class Inflater {
public:
    explicit Inflater(CompressedSource source) : m_source(std::move(source)), m_input(64 * 1024) {}
    ~Inflater() {
        if (m_ready)
            inflateEnd(&m_z);
    }
    // zlib's state points back at m_z, and a copy would also free that state twice, so an Inflater
    // stays where it was built.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills `out` with exactly `size` bytes; an archive that ends first is cut short.
    shell::Result<void> read(char* out, std::size_t size) {
        if (!m_ready) {
            // Set up on the first read, where a failure can be returned; m_ready tells the
            // destructor whether there is state to free. Adding 16 to the window bits makes zlib
            // accept a gzip wrapper only.
            if (inflateInit2(&m_z, 16 + MAX_WBITS) != Z_OK)
                return shell::make_error("the update package could not be decompressed");
            m_ready = true;
        }
        m_z.next_out = reinterpret_cast<Bytef*>(out);
        // The callers ask for 1 MiB at most, so the narrowing to uInt loses nothing.
        m_z.avail_out = static_cast<uInt>(size);
        while (m_z.avail_out > 0) {
            // The deflate stream is over but the caller still wants bytes. A read that ends
            // exactly at the stream's end succeeds, and the next one fails here.
            if (m_ended)
                return shell::make_error("the update package is cut short");
            // Refill only once the input is used up; bytes left over from the previous read stay
            // in m_input and are consumed first.
            if (m_z.avail_in == 0 && !m_source_done) {
                auto got = m_source(m_input.data(), m_input.size());
                if (!got)
                    return std::move(got).take_error();
                m_source_done = *got == 0;
                m_z.next_in = reinterpret_cast<Bytef*>(m_input.data());
                m_z.avail_in = static_cast<uInt>(*got);
            }
            uInt before = m_z.avail_out;
            int status = inflate(&m_z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible. It is fatal when the source
            // has also run dry, since no later round could bring more input.
            if (status == Z_STREAM_END)
                m_ended = true;
            else if (status == Z_BUF_ERROR && m_z.avail_in == 0 && m_source_done)
                return shell::make_error("the update package is cut short");
            else if (status != Z_OK && status != Z_BUF_ERROR)
                return shell::make_error("the update package is not a valid gzip stream");
            m_total += before - m_z.avail_out;
            if (m_total > kMaxUnpackedBytes)
                return shell::make_error("the update package unpacks to more than 4 GiB");
        }
        return shell::ok();
    }
    // Skipped bytes still have to be inflated, as a gzip stream cannot be seeked. A skip of 40000
    // reads 16384, 16384 and 7232 bytes.
    shell::Result<void> skip(std::uint64_t size) {
        char sink[16 * 1024];
        while (size > 0) {
            auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof sink));
            if (auto done = read(sink, n); !done)
                return done;
            size -= n;
        }
        return shell::ok();
    }

private:
    CompressedSource m_source;
    std::vector<char> m_input;
    z_stream m_z{};
    bool m_ready = false;
    bool m_source_done = false;
    bool m_ended = false;
    std::uint64_t m_total = 0;
};

// A header text field ends at its first NUL, or fills its whole length without one; find then
// answers npos and substr keeps everything.
std::string field(const char* block, std::size_t offset, std::size_t length) {
    std::string text(block + offset, length);
    return text.substr(0, text.find('\0'));
}

// Spaces and NULs are passed over as padding, and any other non-octal character ends the number.
// "0000644" gives 420, which is mode 0644. The longest field read here has 12 digits, or 36 bits,
// so the value cannot overflow.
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
    // The sum was made with the checksum field itself taken as eight spaces, so those bytes are
    // replaced here. The others count as unsigned; a signed char would change the sum for names
    // beyond ASCII.
    for (std::size_t i = 0; i < kBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
    return sum == octal(block, 148, 8);
}

// A relative path made only of normal components, or nothing.
std::optional<fs::path> safe_relative(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return std::nullopt;
    fs::path out;
    // Empty and "." parts are dropped, so "./bin//app/" becomes "bin/app". A ".." is refused even
    // where the path would stay inside, as in "a/../b".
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

// Each record is "<length> <key>=<value>" plus a newline, and the length counts the whole record,
// its own digits included. For "12 path=a/b" and its newline, space is 2 and the 8 characters from
// index 3 are "path=a/b". A repeated key keeps its last value.
std::map<std::string, std::string> pax_records(std::string_view data) {
    std::map<std::string, std::string> records;
    while (!data.empty()) {
        std::size_t space = data.find(' ');
        if (space == std::string_view::npos)
            break;
        std::size_t length = std::strtoul(std::string(data.substr(0, space)).c_str(), nullptr, 10);
        // A length that does not reach past its own digits or runs beyond the data ends the
        // parsing; the records found so far are kept.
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

// Names, links and pax records are small; a header entry claiming more is not an update package.
constexpr std::uint64_t kMaxHeaderEntryBytes = 1u << 20;

// Entry content fills whole blocks: 0 stays 0, 512 stays 512 and 513 becomes 1024.
std::uint64_t padded(std::uint64_t size) {
    return (size + kBlock - 1) / kBlock * kBlock;
}

shell::Result<std::string> read_header_entry(Inflater& in, std::uint64_t size) {
    if (size > kMaxHeaderEntryBytes)
        return shell::make_error("the update package has an oversized header entry");
    // Reads the padding along with the content, which leaves the stream at the next header; the
    // resize below then drops it.
    std::string content(static_cast<std::size_t>(padded(size)), '\0');
    if (auto done = in.read(content.data(), content.size()); !done)
        return std::move(done).take_error();
    content.resize(static_cast<std::size_t>(size));
    return content;
}

// Streams `size` bytes of the archive into a new file; its mode is set whatever the process's umask.
shell::Result<void> write_file(Inflater& in, const fs::path& target, std::uint64_t size, mode_t mode) {
    // O_EXCL makes a second entry of the same name fail instead of overwriting the first, and the
    // file stays private to its owner until fchmod sets the final mode.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return shell::make_error(os_error(target.string(), errno));
    // Callers build the text before close() runs, so close() cannot change the errno it reports.
    auto fail = [&](std::string text) {
        ::close(fd);
        return shell::make_error(std::move(text));
    };
    std::vector<char> buffer(64 * 1024);
    while (size > 0) {
        auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
        if (auto done = in.read(buffer.data(), n); !done)
            return fail(done.error());
        std::size_t written = 0;
        // write() may take only part of the buffer, so the rest is offered again until all n bytes
        // are out.
        while (written < n) {
            ssize_t w = ::write(fd, buffer.data() + written, n - written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                return fail(os_error(target.string(), errno));
            written += static_cast<std::size_t>(w);
        }
        size -= n;
    }
    if (::fchmod(fd, mode) != 0)
        return fail(os_error(target.string(), errno));
    // Some file systems report a failed write only at close. This path avoids fail, because the
    // descriptor must not be closed a second time.
    if (::close(fd) != 0)
        return shell::make_error(os_error(target.string(), errno));
    return shell::ok();
}

shell::Result<void> unpack(Inflater& in, const fs::path& destination) {
    std::string long_name, long_link;
    std::map<std::string, std::string> pax;
    char block[kBlock];
    for (;;) {
        if (auto done = in.read(block, kBlock); !done)
            return done;
        // The first all-zero block ends the archive. This test has to precede the checksum: such a
        // block sums to 256, eight spaces, while its checksum field reads 0, so it would count as
        // damaged.
        if (std::all_of(block, block + kBlock, [](char c) { return c == '\0'; }))
            return shell::ok();
        if (!checksum_ok(block))
            return shell::make_error("the update package has a damaged entry header");
        std::uint64_t size = octal(block, 124, 12);
        char type = block[156];

        // These entries describe the one that follows, so their values are stored and the loop
        // goes on without clearing them.
        if (type == 'L' || type == 'K' || type == 'x') {
            auto content = read_header_entry(in, size);
            if (!content)
                return std::move(content).take_error();
            if (type == 'x')
                pax = pax_records(*content);
            else
                (type == 'L' ? long_name : long_link) = content->substr(0, content->find('\0'));
            continue;
        }
        // Global pax records are passed over, so nothing in them affects later entries.
        if (type == 'g') {
            if (auto done = in.skip(padded(size)); !done)
                return done;
            continue;
        }

        // The name is settled from weakest to strongest source: the header field with its ustar
        // prefix, then a GNU long name, then a pax path. The link target below follows the same
        // order.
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
        // Stored names apply to one entry only; left in place, they would rename the next one too.
        long_name.clear();
        long_link.clear();
        pax.clear();

        bool is_file = type == '0' || type == '\0' || type == '7';
        auto relative = safe_relative(name);
        if (!relative) {
            // Archives of a whole folder often begin with an entry for "." itself. It has no
            // usable relative path, but it names the destination, which already exists.
            if (type == '5' && (name == "./" || name == ".")) {
                if (auto done = in.skip(padded(size)); !done)
                    return done;
                continue;
            }
            return shell::make_error("the update package holds an unsafe path: " + name);
        }
        fs::path target = destination / *relative;
        std::error_code ec;
        // An archive may list a file without listing its folder first.
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return shell::make_error(os_error(target.parent_path().string(), ec.value()));
        // Keeps the permission bits only; setuid, setgid and sticky are dropped.
        auto mode = static_cast<mode_t>(octal(block, 100, 8) & 0777);
        if (type == '5') {
            // The folder may already exist as the parent of an earlier entry; chmod then gives it
            // the mode from its own header.
            if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST)
                return shell::make_error(os_error(target.string(), errno));
            // The owner keeps full access, so later entries can be created inside, and group and
            // others never get write access: 0777 becomes 0755, 0500 becomes 0700.
            if (::chmod(target.c_str(), (mode | 0700) & 0755) != 0)
                return shell::make_error(os_error(target.string(), errno));
        } else if (is_file) {
            // Only the executable bits of the archived mode matter: 0700 becomes 0755 and 0600
            // becomes 0644.
            if (auto done = write_file(in, target, size, (mode & 0111) ? 0755 : 0644); !done)
                return done;
            // write_file consumed the content alone. After 700 bytes, 324 bytes of padding remain.
            if (auto done = in.skip(padded(size) - size); !done)
                return done;
            continue;
        } else if (type == '2') {
            if (!link_stays_inside(link))
                return shell::make_error("the update package holds a link that leaves its folder: " + name);
            if (::symlink(link.c_str(), target.c_str()) != 0)
                return shell::make_error(os_error(target.string(), errno));
        } else {
            // Hard links, devices and FIFOs end up here.
            return shell::make_error("the update package holds an entry of an unsupported kind: " + name);
        }
        if (auto done = in.skip(padded(size)); !done)
            return done;
    }
}

} // namespace

shell::Result<void> unpack_tar_gz(std::string_view archive, const fs::path& destination) {
    // The lambda shortens its own copy of the view as it goes; once that is empty it answers 0,
    // which the Inflater takes as the end.
    Inflater in([archive](char* buffer, std::size_t size) mutable -> shell::Result<std::size_t> {
        std::size_t n = std::min(size, archive.size());
        std::memcpy(buffer, archive.data(), n);
        archive.remove_prefix(n);
        return n;
    });
    return unpack(in, destination);
}

shell::Result<void> unpack_tar_gz_file(int fd, const fs::path& destination) {
    std::uint64_t offset = 0;
    Inflater in([fd, &offset](char* buffer, std::size_t size) -> shell::Result<std::size_t> {
        for (;;) {
            // pread with its own offset neither uses nor moves the descriptor's file position, and
            // the descriptor stays open for the caller.
            ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return shell::make_error(os_error("the update package", errno));
            offset += static_cast<std::uint64_t>(n);
            return static_cast<std::size_t>(n);
        }
    });
    return unpack(in, destination);
}

} // namespace platform
