#pragma once
#include <filesystem>
#include <string>

#include "image/AddressMarker.h"

namespace tessa::testing {

// A full-size stand-in for the game image (no game data in it): zero bytes with the iNES header
// when asked, and plain decimal values at the addresses the energy and damage options read.
Bytes makeSyntheticRom(bool withHeader = true);

// A fresh empty folder under the system's temporary folder, made the working directory for the
// lifetime of the object, so that a run's relative paths ("data/...", "Log.txt") land there.
class TempWorkDir {
  public:
    explicit TempWorkDir(bool withPatchFiles = true);
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Reads a whole file as text (empty when missing).
std::string readText(const std::filesystem::path& path);

} // namespace tessa::testing
