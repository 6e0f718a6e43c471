#pragma once
#include <functional>
#include <string>

namespace tessa {

// Where a run's messages go: the console in the window, standard output in the command-line tool.
using MessageSink = std::function<void(const std::string&)>;

} // namespace tessa
