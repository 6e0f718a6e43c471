/*
 * Reads what was added to a file since the last poll and parses its complete lines. offset_ counts
 * the bytes already read and partial_ keeps those after the last newline, so a line split over two
 * polls is joined before parsing.
 */
#include "spoiler/TrackerFeed.h"

#include <fstream>
#include <system_error>

namespace tessa {

std::vector<TrackerState> TrackerFeed::poll(const MessageSink& warn) {
    std::vector<TrackerState> states;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file_, error);
    if (error) return states;
    if (size < offset_) {
        // Both are reset together; an old unfinished line would otherwise be glued to the first
        // new one.
        offset_ = 0;
        partial_.clear();
    }
    if (size == offset_) return states;

    std::ifstream in(file_, std::ios::binary);
    if (!in) return states;
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string chunk(static_cast<std::size_t>(size - offset_), '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // A read may deliver less than asked. Counting only what arrived leaves the rest for the next
    // poll.
    chunk.resize(static_cast<std::size_t>(in.gcount()));
    offset_ += chunk.size();
    partial_ += chunk;

    std::size_t from = 0;
    for (std::size_t end; (end = partial_.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string_view line(partial_.data() + from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        std::string reason;
        if (auto state = parseTrackerLine(line, reason))
            states.push_back(std::move(*state));
        else if (warn)
            warn("Skipped a line of the live map's feed (" + reason +
                 "): " + std::string(line.substr(0, 120)));
    }
    // Here from lies just past the last newline, so only the unfinished tail remains.
    partial_.erase(0, from);
    return states;
}

} // namespace tessa
