#pragma once
#include <functional>
#include <optional>
#include <span>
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

// Applies a patch made by makeIps to the image's body: offsets count from the end of the header
// whether or not the image has one, so one patch serves both kinds of image. A record that reaches
// past the image's end is refused like a malformed file, and the image is left as it was.
void applyIpsToBody(Image& image, const Bytes& file, const std::string& name);

// The IPS patch that turns `from` into `to`, both without a header, with offsets counted from the
// end of the header. `to` may be longer than `from`, never shorter.
Bytes makeIps(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to);

// Loads the patch `name` from `patches` and applies it.
void applyPatch(Image& image, const std::string& name, const PatchSource& patches,
                const MessageSink& warn = {});

} // namespace tessa
