/*
 * Supplies tests with a generated game image and a temporary folder to run in. The image is filled
 * through named addresses, the same table the program uses, and gets its header last. The folder
 * object changes the working directory of the whole process, so two of them must be destroyed in
 * the reverse order of their creation.
 */
#include "support/SyntheticRom.h"

#include <fstream>
#include <random>
#include <sstream>

namespace tessa::testing {

Bytes makeSyntheticRom(bool withHeader) {
    Bytes rom(131072, 0);
    // The name must exist in the address table, since the lookup result is dereferenced unchecked.
    auto put = [&](std::string_view name, int offset, std::uint8_t value) {
        rom[static_cast<std::size_t>(addressOffset(*addressNamed(name)) + offset)] = value;
    };
    for (std::string_view area : {"Brinstar", "Norfair", "Kraid", "Ridley", "Tourian"}) {
        std::string name = std::string(area) + " Damage";
        put(name, 0, 0x08); // 8, as packed BCD, low byte first
        put(name, 1, 0x00);
    }
    put("Lava Damage", 0, 0x02);
    put("Small Energy Pickup", 0, 0x00); // tens
    put("Small Energy Pickup", 2, 0x50); // units in the high four bits: 5
    put("Large Energy Pickup", 0, 0x09);
    put("Starting Health", 0, 0x00);
    put("Starting Health", 5, 0x03);
    // Inserted after the values because it moves them all 16 bytes on; the image grows from 131072
    // to 131088 bytes.
    if (withHeader) {
        Bytes header = {0x4E, 0x45, 0x53, 0x1A, 0x08, 0x00, 0x12, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
        rom.insert(rom.begin(), header.begin(), header.end());
    }
    return rom;
}

TempWorkDir::TempWorkDir(bool withPatchFiles) {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("tessa-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    if (withPatchFiles) {
        // The shipped patch files, so that a default run finds them.
        std::filesystem::copy(std::filesystem::path(TESSA_SOURCE_DIR) / "data", path_ / "data",
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
    std::error_code ec;
    // Leaves the folder before deleting it. The error code keeps a failed cleanup from throwing
    // out of the destructor.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace tessa::testing
