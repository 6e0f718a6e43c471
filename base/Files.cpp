#include "base/Files.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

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

} // namespace tessa
