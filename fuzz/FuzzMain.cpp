// The libFuzzer entry for one target of targets.h, picked by TESSA_FUZZ_TARGET at compile time.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/targets.h"

#ifndef TESSA_FUZZ_TARGET
#error "TESSA_FUZZ_TARGET must name a function of fuzz/targets.h"
#endif

namespace {

// The targets run in a scratch folder, so the paths on the command line (inputs, corpus folders,
// and the path flags) are made absolute against the folder the fuzzer was started from.
std::string absolute(const std::string& arg) {
    for (const char* flag :
         {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file="}) {
        const std::string prefix(flag);
        if (arg.starts_with(prefix)) {
            const std::string value = arg.substr(prefix.size());
            return prefix + (value.empty() ? value
                                           : std::filesystem::absolute(value).string() +
                                                 (value.ends_with('/') ? "/" : ""));
        }
    }
    return arg.starts_with('-') ? arg : std::filesystem::absolute(arg).string();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    args.assign(*argv, *argv + *argc);
    for (std::size_t i = 1; i < args.size(); ++i)
        args[i] = absolute(args[i]);
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();

    // One scratch folder with the shipped patch files for the whole session, removed at exit.
    static tessa::testing::TempWorkDir workDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return tessa::fuzz::TESSA_FUZZ_TARGET(data, size);
}
