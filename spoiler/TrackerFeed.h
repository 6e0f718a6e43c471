#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/MessageSink.h"
#include "spoiler/Tracker.h"

namespace tessa {

// Reads the protocol lines a connector appends to a file, a few at a time as they come. A line that
// is not a state is skipped with one warning; a missing file is simply no lines yet, and a file
// cut back (the connector started over) is read again from its start.
class TrackerFeed {
  public:
    explicit TrackerFeed(std::filesystem::path file) : file_(std::move(file)) {}

    // The states written since the last call, in order; only whole lines.
    std::vector<TrackerState> poll(const MessageSink& warn);

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::uintmax_t offset_ = 0;
    std::string partial_; // a line whose end is not written yet
};

} // namespace tessa
