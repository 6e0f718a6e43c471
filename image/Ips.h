#pragma once
#include <functional>
#include <optional>
#include <string>

#include "base/MessageSink.h"
#include "image/Image.h"

namespace tessa {

// Finds a patch file's bytes by its name; nothing when there is no such file.
using PatchSource = std::function<std::optional<Bytes>(const std::string& name)>;

// Applies an IPS patch file ("PATCH", records, "EOF"). Offsets count the 16-byte header whether or
// not the image has one; a record may grow the image. A malformed file stops the run with a
// message naming `name`. A patch that makes the image longer is applied, with a warning to `warn`.
void applyIps(Image& image, const Bytes& file, const std::string& name, const MessageSink& warn = {});

// Loads the patch `name` from `patches` and applies it.
void applyPatch(Image& image, const std::string& name, const PatchSource& patches,
                const MessageSink& warn = {});

} // namespace tessa
