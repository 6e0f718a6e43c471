#pragma once
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "support/SyntheticRom.h"

namespace tessa::testing {

struct CliResult {
    int exitCode;
    std::string out, err;
};

// Runs the command-line tool through the shell, `args` being shell words. Its two output streams go
// to "<outputPrefix>out.txt" and "<outputPrefix>err.txt" and come back whole; a test that watches
// what the tool writes in the working folder puts them elsewhere. Only suites built with the
// tool's path (TESSA_CLI_PATH) include this.
inline CliResult runCli(const std::string& args, const std::string& outputPrefix = "") {
    const std::string out = outputPrefix + "out.txt", err = outputPrefix + "err.txt";
    const std::string command = std::string("'") + TESSA_CLI_PATH + "' " + args + " >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
}

} // namespace tessa::testing
