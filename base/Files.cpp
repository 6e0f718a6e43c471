#include "base/Files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessa {

namespace fs = std::filesystem;

namespace {

class FileFaultCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "tessa-files"; }
    std::string message(int fault) const override {
        switch (static_cast<FileFault>(fault)) {
        case FileFault::NotRegularFile:
            return "not a regular file";
        case FileFault::TooLarge:
            return "file too large";
        case FileFault::WriteProtected:
            return "write-protected (the owner may not write it); make it writable to replace it";
        case FileFault::NulInPath:
            return "the path holds a NUL character, which no file name can";
        }
        return "unknown file fault";
    }
};

[[noreturn]] void fail(std::error_code code, const fs::path& path) {
    throw std::system_error(code, path.string());
}

[[noreturn]] void failErrno(int error, const fs::path& path) {
    fail(std::error_code(error ? error : EIO, std::generic_category()), path);
}

// The system would read the path only up to its first NUL, which names another file.
void refuseNul(const fs::path& path) {
    if (path.native().find('\0') != std::string::npos) fail(make_error_code(FileFault::NulInPath), path);
}

} // namespace

const std::error_category& fileFaultCategory() {
    static const FileFaultCategory category;
    return category;
}

std::error_code make_error_code(FileFault fault) {
    return {static_cast<int>(fault), fileFaultCategory()};
}

std::optional<Bytes> loadBin(const fs::path& path, std::uintmax_t limit) {
    refuseNul(path);
    // Without O_NONBLOCK a FIFO would hold the open until somebody writes to it; a device such as
    // /dev/zero would never end. Both are refused by their type before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        failErrno(errno, path);
    }
    struct stat info {};
    std::error_code refusal;
    if (::fstat(fd, &info) != 0)
        refusal = std::error_code(errno, std::generic_category());
    else if (S_ISDIR(info.st_mode))
        refusal = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(info.st_mode))
        refusal = make_error_code(FileFault::NotRegularFile);
    else if (static_cast<std::uintmax_t>(info.st_size) > limit)
        refusal = make_error_code(FileFault::TooLarge);
    if (refusal) {
        ::close(fd);
        fail(refusal, path);
    }
    Bytes data;
    data.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        data.insert(data.end(), chunk, chunk + n);
        // A file that grows while it is read is held to the same limit.
        if (data.size() > limit) {
            ::close(fd);
            fail(make_error_code(FileFault::TooLarge), path);
        }
    }
    ::close(fd);
    if (error) failErrno(error, path);
    return data;
}

fs::path linkTarget(const fs::path& path) {
    fs::path target = path;
    // The same bound as the system's own (ELOOP) keeps a loop of links from spinning.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) return target;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

std::optional<std::error_code> replaceRefusal(const fs::path& path) {
    if (path.native().find('\0') != std::string::npos) return make_error_code(FileFault::NulInPath);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt; // nothing there to protect
    if (S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(info.st_mode)) return make_error_code(FileFault::NotRegularFile);
    // By the mode bits, not access(): root may write anything, yet a file the user protected
    // stays protected for root too.
    if (!(info.st_mode & S_IWUSR)) return make_error_code(FileFault::WriteProtected);
    return std::nullopt;
}

namespace {

void writeAtomically(const fs::path& named, const void* data, std::size_t size) {
    refuseNul(named);
    if (auto refusal = replaceRefusal(named)) fail(*refusal, named);
    // Through a link to its target, so that the link stays and the file it leads to is updated;
    // the temporary file goes in the target's folder, where the rename can be atomic.
    const fs::path path = linkTarget(named);
    fs::path dir = path.parent_path();
    std::random_device rd;
    std::string tmpName = ".";
    tmpName.append(path.filename().string()).append(".tmp").append(std::to_string(rd()));
    fs::path tmp = (dir.empty() ? fs::path(".") : dir) / tmpName;
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) failErrno(errno, named);
    // An empty buffer may have no storage at all, and fwrite must not be handed a null pointer.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    int writeErrno = errno;
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::error_code ec;
        fs::remove(tmp, ec);
        failErrno(writeErrno, named);
    }
    std::error_code ec;
    // The file keeps the permissions it had (a settings file of mode 600 stays private).
    if (const fs::file_status before = fs::status(path, ec); !ec && fs::is_regular_file(before))
        fs::permissions(tmp, before.permissions(), ec);
    ec.clear();
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        fail(ec, named);
    }
}

} // namespace

void writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> data) {
    writeAtomically(path, data.data(), data.size());
}

void writeFileAtomically(const fs::path& path, std::string_view text) {
    writeAtomically(path, text.data(), text.size());
}

void appendWhole(const fs::path& file, std::string_view text) {
    // Whatever part of the text reached the file is cut off again on a failure, so that a full
    // disk never leaves half a line for the next line to join.
    refuseNul(file);
    std::error_code ignored;
    const bool existed = fs::exists(file, ignored);
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of holding the open, and
    // one with a reader is refused by its type below.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) failErrno(errno, file);
    struct stat before {};
    std::error_code refusal;
    if (::fstat(fd, &before) != 0)
        refusal = std::error_code(errno, std::generic_category());
    else if (!S_ISREG(before.st_mode))
        refusal = make_error_code(FileFault::NotRegularFile);
    if (refusal) {
        ::close(fd);
        fail(refusal, file);
    }
    // Regular files never block; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::flock(fd, LOCK_EX);
    if (::fstat(fd, &before) != 0) {
        const int statError = errno;
        ::close(fd);
        failErrno(statError, file);
    }
    int error = 0;
    for (std::size_t done = 0; !error && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    const auto cutBack = [&] { fs::resize_file(file, static_cast<std::uintmax_t>(before.st_size), ignored); };
    if (error) cutBack();
    if (::close(fd) != 0 && !error) {
        error = errno; // some file systems report a failed write only here
        cutBack();
    }
    if (error && !existed) fs::remove(file, ignored);
    if (error) throw std::system_error(error, std::generic_category(), file.string());
}

std::variant<fs::path, std::string> moveToBackup(const fs::path& file) {
    // Each name is first claimed by creating it exclusively, so the rename can only ever replace
    // that empty claim, never an earlier backup.
    constexpr int tries = 1000;
    for (int n = 0; n < tries; ++n) {
        fs::path backup = file;
        if (n > 0) {
            backup += ".";
            backup += std::to_string(n);
        }
        backup += ".bak";
        errno = 0;
        std::FILE* claim = std::fopen(backup.c_str(), "wbx");
        if (!claim) {
            if (errno == EEXIST) continue;
            return "cannot create " + backup.string() + ": " +
                   std::generic_category().message(errno ? errno : EIO);
        }
        std::fclose(claim);
        std::error_code error;
        fs::rename(file, backup, error);
        if (!error) return backup;
        std::error_code ignored;
        fs::remove(backup, ignored);
        return error.message();
    }
    return "the backup names up to " + file.string() + "." + std::to_string(tries - 1) + ".bak are all taken";
}

} // namespace tessa
