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

std::optional<Bytes> loadBin(const fs::path& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_directory(status))
        throw std::system_error(std::make_error_code(std::errc::is_a_directory), path.string());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::system_error(errno ? errno : EIO, std::generic_category(), path.string());
    Bytes data;
    std::uint8_t chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        data.insert(data.end(), chunk, chunk + n);
    const bool failed = std::ferror(f);
    const int readErrno = errno;
    std::fclose(f);
    if (failed) throw std::system_error(readErrno ? readErrno : EIO, std::generic_category(), path.string());
    return data;
}

namespace {

void writeAtomically(const fs::path& path, const void* data, std::size_t size) {
    fs::path dir = path.parent_path();
    std::random_device rd;
    std::string tmpName = ".";
    tmpName.append(path.filename().string()).append(".tmp").append(std::to_string(rd()));
    fs::path tmp = (dir.empty() ? fs::path(".") : dir) / tmpName;
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw std::system_error(errno, std::generic_category(), path.string());
    // An empty buffer may have no storage at all, and fwrite must not be handed a null pointer.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    int writeErrno = errno;
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw std::system_error(writeErrno ? writeErrno : EIO, std::generic_category(), path.string());
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw std::system_error(ec, path.string());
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
    std::error_code ignored;
    const bool existed = fs::exists(file, ignored);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
    ::flock(fd, LOCK_EX);
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int statError = errno;
        ::close(fd);
        throw std::system_error(statError, std::generic_category(), file.string());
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
