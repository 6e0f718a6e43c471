// Writes the test suites' synthetic game image to a file, for checks that run the programs from
// outside the suites (the package check). No game data is in it.
#include <cstring>
#include <exception>
#include <iostream>

#include "support/SyntheticRom.h"

int main(int argc, char** argv) {
    const bool bare = argc == 3 && std::strcmp(argv[2], "--no-header") == 0;
    if (argc != 2 && !bare) {
        std::cerr << "usage: " << argv[0] << " FILE [--no-header]\n";
        return 2;
    }
    try {
        tessa::saveBin(argv[1], tessa::testing::makeSyntheticRom(!bare));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
