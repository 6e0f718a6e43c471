#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace tessa {

// The one failure the engine reports to the user: its message is shown exactly as raised.
class GenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a run's messages go: the console in the window, standard output in the command-line tool.
using MessageSink = std::function<void(const std::string&)>;

} // namespace tessa
