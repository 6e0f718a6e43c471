#include "run/PatchFiles.h"

namespace tessa {

std::optional<Bytes> readPatchFile(const std::string& name) {
    return loadBin(patchFolder / name);
}

std::optional<Bytes> PatchCache::operator()(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) it = files_.emplace(name, readPatchFile(name)).first;
    return it->second;
}

} // namespace tessa
