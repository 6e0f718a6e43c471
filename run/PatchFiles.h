#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/Files.h"

namespace tessa {

// Reads the patch file "patches/<name>" from the data folders (the working folder's first, then the
// program's own). Throws GenerationError naming every place tried, why the file is unusable and the
// option that needs it.
Bytes loadPatchFile(const std::string& name);

// The patch files read once for many runs, from any thread (a run reads only those its options ask
// for); a file that cannot be loaded fails every run that needs it with the same message.
class PatchCache {
  public:
    std::optional<Bytes> operator()(const std::string& name);

  private:
    struct Loaded {
        Bytes file;
        std::string failure;
    };
    std::mutex mutex_;
    std::map<std::string, Loaded> files_;
};

} // namespace tessa
