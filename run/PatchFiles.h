#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/Files.h"

namespace tessa {

// Where the shipped patch files lie, relative to the working folder.
inline const std::filesystem::path patchFolder = "data/patches";

// A patch file by name from the patch folder; nothing when there is none.
std::optional<Bytes> readPatchFile(const std::string& name);

// The patch files read once for many runs, from any thread (a run reads only those its options
// ask for).
class PatchCache {
  public:
    std::optional<Bytes> operator()(const std::string& name);

  private:
    std::mutex mutex_;
    std::map<std::string, std::optional<Bytes>> files_;
};

} // namespace tessa
