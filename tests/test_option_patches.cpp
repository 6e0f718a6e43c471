// The committed option patches (built from patches/*.s): where their records land, that they stay
// clear of everything the randomizer writes, and what their 6502 code does, run on a small
// processor model with the game routines they call replaced by stubs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "rom/Rom.h"
#include "support/SyntheticRom.h"

namespace {

using tessa::Bytes;

struct Record {
    long offset; // counts the 16-byte header
    Bytes data;
    long end() const { return offset + static_cast<long>(data.size()); }
};

const std::filesystem::path patchDir = std::filesystem::path(TESSA_SOURCE_DIR) / "data" / "patches";

// Data records only: the option patches never use run-length records.
std::vector<Record> readIps(const std::string& name) {
    std::ifstream in(patchDir / name, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& why) { throw std::runtime_error(name + ": " + why); };
    if (file.size() < 8 || std::string(file.begin(), file.begin() + 5) != "PATCH" ||
        std::string(file.end() - 3, file.end()) != "EOF")
        fail("not an IPS file");
    std::vector<Record> records;
    std::size_t pos = 5;
    while (pos < file.size() - 3) {
        if (pos + 5 > file.size() - 3) fail("truncated record header");
        long offset = file[pos] << 16 | file[pos + 1] << 8 | file[pos + 2];
        std::size_t size = file[pos + 3] << 8 | file[pos + 4];
        pos += 5;
        if (size == 0) fail("run-length record");
        if (pos + size > file.size() - 3) fail("record runs into the footer");
        records.push_back({offset, Bytes(file.begin() + pos, file.begin() + pos + size)});
        pos += size;
    }
    return records;
}

// Header-counting file offset of a CPU address in the fixed bank 7.
constexpr long bank7(long cpu) {
    return 0x1C010 + cpu - 0xC000;
}
constexpr long freeBlockStart = bank7(0xCA35), freeBlockEnd = bank7(0xCAF4) + 1;

struct ExpectedRecord {
    const char* file;
    long offset;
    std::size_t minSize, maxSize; // equal for fixed-size edits; a routine's slot otherwise
};
const ExpectedRecord expectedRecords[] = {
    {"Minimalist Status Bar.ips", 0x1E1C9, 40, 40},
    {"Minimalist Status CHR.ips", 0x18590, 16, 16},
    {"Minimalist Status CHR.ips", 0x18800, 16, 16},
    {"Minimalist Status CHR.ips", 0x19670, 16, 16},
    {"No Powerup Delay.ips", 0x1C958, 6, 6},
    {"No Powerup Delay.ips", bank7(0xCA60), 1, 0xCA8F - 0xCA60 + 1},
    {"Ice Overrides Wave.ips", 0x1DBDE, 21, 21},
    {"Game Boy Style Reset.ips", 0x1C110, 3, 3},
    {"Game Boy Style Reset.ips", bank7(0xCA35), 1, 0xCA5F - 0xCA35 + 1},
};
const char* const patchFiles[] = {"Minimalist Status Bar.ips", "Minimalist Status CHR.ips",
                                  "No Powerup Delay.ips", "Ice Overrides Wave.ips",
                                  "Game Boy Style Reset.ips"};

TEST(OptionPatchFiles, RecordsLieExactlyOnTheirRanges) {
    for (const char* file : patchFiles) {
        SCOPED_TRACE(file);
        std::vector<Record> records = readIps(file);
        std::vector<ExpectedRecord> expected;
        for (const auto& e : expectedRecords)
            if (std::string(e.file) == file) expected.push_back(e);
        ASSERT_EQ(records.size(), expected.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].offset, expected[i].offset) << "record " << i;
            EXPECT_GE(records[i].data.size(), expected[i].minSize) << "record " << i;
            EXPECT_LE(records[i].data.size(), expected[i].maxSize) << "record " << i;
        }
    }
}

TEST(OptionPatchFiles, NoTwoRecordsOverlap) {
    std::vector<std::pair<std::string, Record>> all;
    for (const char* file : patchFiles)
        for (auto& r : readIps(file))
            all.emplace_back(file, r);
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_TRUE(all[i].second.end() <= all[j].second.offset ||
                        all[j].second.end() <= all[i].second.offset)
                << all[i].first << " at " << all[i].second.offset << " and " << all[j].first << " at "
                << all[j].second.offset;
}

// Everything the randomizer writes, per named address: the bytes from + 0 to + length. Item tables
// take their area's free item space, and at least 64 bytes.
struct WrittenRange {
    const char* name;
    int from;
    int length;
};
const WrittenRange writtenRanges[] = {
    {"Title Mountains", 11, 15},     {"Title Strings", 0, 45},      {"Password Items", 0, 118},
    {"World Map", 0, 1024},          {"Brinstar Damage", 0, 2},     {"Brinstar Start", 0, 3},
    {"Brinstar Palette 1", 0, 16},   {"Brinstar Palette 2", 0, 16}, {"Brinstar Item Table", 0, 107},
    {"Norfair Damage", 0, 2},        {"Norfair Start", 0, 3},       {"Norfair Item Table", 0, 210},
    {"Norfair Palette 1", 0, 16},    {"Norfair Palette 2", 0, 16},  {"Norfair Room 0", 8, 4},
    {"Tourian Damage", 0, 2},        {"Tourian Start", 0, 3},       {"Tourian Item Table", 0, 64},
    {"Tourian Palette 1", 0, 16},    {"Kraid Damage", 0, 2},        {"Kraid Start", 0, 3},
    {"Kraid Item Table", 0, 74},     {"Kraid Palette 1", 0, 16},    {"Ridley Damage", 0, 2},
    {"Ridley Start", 0, 3},          {"Ridley Item Table", 0, 64},  {"Ridley Palette 1", 0, 16},
    {"Lava Damage Frequency", 0, 1}, {"Lava Damage", 0, 1},         {"Starting Health", 0, 6},
    {"Small Energy Pickup", 0, 3},   {"Large Energy Pickup", 0, 5},
};

TEST(OptionPatchFiles, StayClearOfEverythingTheRandomizerWrites) {
    // Every named address is accounted for, so a new one cannot slip past this test.
    for (const auto& address : tessa::romAddresses) {
        bool listed = false;
        for (const auto& range : writtenRanges)
            listed = listed || address.name == range.name;
        EXPECT_TRUE(listed) << address.name;
    }
    for (const char* file : patchFiles)
        for (const Record& r : readIps(file))
            for (const auto& range : writtenRanges) {
                long from = tessa::getRomAddress(range.name) + range.from + 16;
                long to = from + range.length;
                EXPECT_TRUE(r.end() <= from || to <= r.offset)
                    << file << " at " << r.offset << " touches " << range.name;
            }
}

TEST(OptionPatchFiles, RoutinesSitInTheFreeBlockAndTheHooksCallThem) {
    struct Hook {
        const char* file;
        long hook;
        long routine;
    };
    for (Hook h : {Hook{"Game Boy Style Reset.ips", 0x1C110, bank7(0xCA35)},
                   Hook{"No Powerup Delay.ips", 0x1C958, bank7(0xCA60)}}) {
        SCOPED_TRACE(h.file);
        std::vector<Record> records = readIps(h.file);
        ASSERT_EQ(records.size(), 2u);
        const Record& hook = records[0];
        const Record& routine = records[1];
        EXPECT_EQ(hook.offset, h.hook);
        EXPECT_EQ(routine.offset, h.routine);
        EXPECT_GE(routine.offset, freeBlockStart);
        EXPECT_LE(routine.end(), freeBlockEnd);
        ASSERT_GE(hook.data.size(), 3u);
        EXPECT_EQ(hook.data[0], 0x20); // JSR to the routine's first byte
        EXPECT_EQ(bank7(hook.data[1] | hook.data[2] << 8), routine.offset);
    }
}

// ---- Applying the patches and running their code ------------------------------------------------

Bytes patchedImage() {
    Bytes rom = tessa::testing::makeSyntheticRom(true);
    for (const char* file : patchFiles)
        for (const Record& r : readIps(file)) {
            if (static_cast<std::size_t>(r.end()) > rom.size())
                throw std::runtime_error("record past the image");
            std::copy(r.data.begin(), r.data.end(), rom.begin() + r.offset);
        }
    return rom;
}

TEST(OptionPatchImage, HooksAndTablesReadAsTheSourcesSay) {
    Bytes rom = patchedImage();
    ASSERT_EQ(rom.size(), 131072u + 16u); // no record lengthens the image
    auto at = [&](long offset, std::size_t n) {
        return Bytes(rom.begin() + offset, rom.begin() + offset + n);
    };
    EXPECT_EQ(at(0x1C110, 3), (Bytes{0x20, 0x35, 0xCA}));                   // JSR $CA35
    EXPECT_EQ(at(bank7(0xCA35), 3), (Bytes{0x20, 0x15, 0xC2}));             // which reads the pads first
    EXPECT_EQ(at(0x1C958, 6), (Bytes{0x20, 0x60, 0xCA, 0xAD, 0x08, 0x01})); // JSR $CA60 / LDA $0108

    // Status bar: digits unchanged, the missile icon one tile in front of its digits, "E" in front
    // of the energy digits, the icon's right half, "N" and ".." off screen.
    Bytes bar = at(0x1E1C9, 40);
    auto entry = [&](int i) { return Bytes(bar.begin() + 4 * i, bar.begin() + 4 * i + 4); };
    EXPECT_EQ(entry(0), (Bytes{0x21, 0xA0, 0x01, 0x30}));
    EXPECT_EQ(entry(1), (Bytes{0x21, 0xA0, 0x01, 0x38}));
    EXPECT_EQ(entry(2), (Bytes{0x2B, 0xFF, 0x01, 0x28}));
    EXPECT_EQ(entry(3), (Bytes{0x2B, 0xFF, 0x01, 0x30}));
    EXPECT_EQ(entry(4), (Bytes{0x2B, 0xFF, 0x01, 0x38}));
    EXPECT_EQ(entry(5), (Bytes{0x2B, 0x7F, 0x00, 0x20}));
    EXPECT_EQ(entry(7), (Bytes{0x21, 0x76, 0x01, 0x28}));
    for (int hidden : {6, 8, 9})
        EXPECT_EQ(entry(hidden)[0], 0xF4) << "entry " << hidden;

    // Both copies of the clock are the same drawing; the missile is another; neither is blank.
    Bytes clock1 = at(0x18590, 16), missile = at(0x18800, 16), clock2 = at(0x19670, 16);
    EXPECT_EQ(clock1, clock2);
    EXPECT_NE(clock1, missile);
    EXPECT_NE(clock1, Bytes(16, 0));
    EXPECT_NE(missile, Bytes(16, 0));
}

// Just enough of a 6502 to run the patches' code. Game routines are stubs: when the program
// counter reaches one, its function runs and the processor returns as from an RTS.
class Cpu {
  public:
    static constexpr std::uint8_t N = 0x80, V = 0x40, D = 0x08, I = 0x04, Z = 0x02, C = 0x01;

    explicit Cpu(const Bytes& image) {
        std::copy(image.begin() + bank7(0xC000), image.begin() + bank7(0xC000) + 0x4000,
                  mem.begin() + 0xC000);
    }

    // Runs from `start` until the program counter reaches one of `stops`; returns that address.
    std::uint16_t run(std::uint16_t start, std::initializer_list<std::uint16_t> stops) {
        pc = start;
        for (int steps = 0; steps < 10000; ++steps) {
            for (std::uint16_t stop : stops)
                if (pc == stop) return pc;
            if (auto stub = stubs.find(pc); stub != stubs.end()) {
                stub->second();
                ret();
                continue;
            }
            step();
        }
        throw std::runtime_error("runaway code");
    }

    std::array<std::uint8_t, 0x10000> mem{};
    std::map<std::uint16_t, std::function<void()>> stubs;
    std::uint8_t a = 0, x = 0, y = 0, s = 0xFD, p = 0x24;
    std::uint16_t pc = 0;

  private:
    std::uint8_t fetch() { return mem[pc++]; }
    std::uint16_t fetchWord() { return static_cast<std::uint16_t>(fetch() | fetch() << 8); }
    void push(std::uint8_t v) { mem[0x100 + s--] = v; }
    std::uint8_t pull() { return mem[0x100 + ++s]; }
    std::uint8_t nz(std::uint8_t v) {
        p = static_cast<std::uint8_t>((p & ~(N | Z)) | (v & N) | (v == 0 ? Z : 0));
        return v;
    }
    void compare(std::uint8_t reg, std::uint8_t v) {
        nz(static_cast<std::uint8_t>(reg - v));
        p = static_cast<std::uint8_t>((p & ~C) | (reg >= v ? C : 0));
    }
    void decrement(std::uint16_t addr) { mem[addr] = nz(static_cast<std::uint8_t>(mem[addr] - 1)); }
    void call(std::uint16_t target) {
        auto back = static_cast<std::uint16_t>(pc - 1);
        push(static_cast<std::uint8_t>(back >> 8));
        push(static_cast<std::uint8_t>(back));
        pc = target;
    }
    void ret() { pc = static_cast<std::uint16_t>(pull() | pull() << 8) + 1; }
    void branch(bool taken) {
        auto rel = static_cast<std::int8_t>(fetch());
        if (taken) pc = static_cast<std::uint16_t>(pc + rel);
    }

    void step() {
        std::uint16_t at = pc;
        std::uint8_t op = fetch();
        // One opcode a line.
        // clang-format off
        switch (op) {
        case 0xEA: break;                                                           // NOP
        case 0xA9: a = nz(fetch()); break;                                          // LDA #
        case 0xA5: a = nz(mem[fetch()]); break;                                     // LDA zp
        case 0xAD: a = nz(mem[fetchWord()]); break;                                 // LDA abs
        case 0x8D: mem[fetchWord()] = a; break;                                     // STA abs
        case 0x29: a = nz(a & fetch()); break;                                      // AND #
        case 0x09: a = nz(a | fetch()); break;                                      // ORA #
        case 0x0D: a = nz(a | mem[fetchWord()]); break;                             // ORA abs
        case 0xC9: compare(a, fetch()); break;                                      // CMP #
        case 0xC0: compare(y, fetch()); break;                                      // CPY #
        case 0xCE: decrement(fetchWord()); break;                                   // DEC abs
        case 0x10: branch(!(p & N)); break;                                         // BPL
        case 0x30: branch(p & N); break;                                            // BMI
        case 0x90: branch(!(p & C)); break;                                         // BCC
        case 0xB0: branch(p & C); break;                                            // BCS
        case 0xD0: branch(!(p & Z)); break;                                         // BNE
        case 0xF0: branch(p & Z); break;                                            // BEQ
        case 0x08: push(p | 0x30); break;                                           // PHP
        case 0x28: p = static_cast<std::uint8_t>((pull() & ~0x10) | 0x20); break;   // PLP
        case 0x48: push(a); break;                                                  // PHA
        case 0x68: a = nz(pull()); break;                                           // PLA
        case 0x8A: a = nz(x); break;                                                // TXA
        case 0xAA: x = nz(a); break;                                                // TAX
        case 0x98: a = nz(y); break;                                                // TYA
        case 0xA8: y = nz(a); break;                                                // TAY
        case 0x4C: pc = fetchWord(); break;                                         // JMP abs
        case 0x20: call(fetchWord()); break;                                        // JSR abs
        case 0x60: ret(); break;                                                    // RTS
        default:
            throw std::runtime_error("opcode " + std::to_string(op) + " at " + std::to_string(at) +
                                     " not modelled");
        }
        // clang-format on
    }
};

// Game Boy Style Reset: the NMI's pad read at $C100, with ReadPads ($C215) stubbed to report
// `held` this frame after `before` last frame, and to return with marker registers and flags.
TEST(OptionPatchCode, GameBoyResetFiresOnTheFrameTheLastButtonGoesDown) {
    struct Case {
        std::uint8_t before, held;
        bool resets;
    };
    const Case cases[] = {
        {0x00, 0xF0, true},  // all four at once
        {0xE0, 0xF0, true},  // Start last
        {0x70, 0xF0, true},  // A last
        {0x00, 0xF9, true},  // with the d-pad held as well
        {0xF0, 0xF0, false}, // still held: it fired the frame before
        {0xF0, 0xF4, false}, // still held, only the d-pad changed
        {0x00, 0xE0, false}, // Start missing
        {0x00, 0x70, false}, // A missing
        {0x00, 0x0F, false},
    };
    Bytes image = patchedImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << int(c.before) << " held " << int(c.held));
        Cpu cpu(image);
        cpu.mem[0x4015] = 0xFF;
        cpu.stubs[0xC215] = [&] {
            cpu.mem[0x14] = c.held;
            cpu.mem[0x12] = static_cast<std::uint8_t>(c.held & ~c.before);
            cpu.a = 0x5A, cpu.x = 0x11, cpu.y = 0x22;
            cpu.p = Cpu::C | Cpu::V | Cpu::N | Cpu::I | 0x20;
        };
        std::uint8_t stack = cpu.s;
        std::uint16_t end = cpu.run(0xC100, {0xC103, 0xFFB0});
        if (c.resets) {
            EXPECT_EQ(end, 0xFFB0);
            EXPECT_EQ(cpu.mem[0x4015], 0); // sound off
        } else {
            EXPECT_EQ(end, 0xC103);
            EXPECT_EQ(cpu.mem[0x4015], 0xFF);
            // The NMI goes on with exactly what the pad read left.
            EXPECT_EQ(cpu.a, 0x5A);
            EXPECT_EQ(cpu.x, 0x11);
            EXPECT_EQ(cpu.y, 0x22);
            EXPECT_EQ(cpu.p, Cpu::C | Cpu::V | Cpu::N | Cpu::I | 0x20);
            EXPECT_EQ(cpu.s, stack);
        }
    }
}

// No Powerup Delay: the engine's test at $C948 followed by the original BEQ at $C94E (F0 0F, to
// $C95F; falling through to $C950 starts the freeze), run once per frame.
struct EngineFrames {
    explicit EngineFrames(const Bytes& image) : cpu(image) {
        cpu.mem[0xC94E] = 0xF0, cpu.mem[0xC94F] = 0x0F;
        cpu.mem[0x068D] = 0x40; // the jingle
        cpu.stubs[0xCE84] = [this] {
            cpu.p = static_cast<std::uint8_t>(dying ? cpu.p | Cpu::Z : cpu.p & ~Cpu::Z);
        };
        cpu.stubs[0xD92C] = [this] {
            ++musicStarts;
            cpu.a = 0x99, cpu.y = 0x77, cpu.p = 0x20;
        };
    }
    // One engine frame; true when it freezes. X, Y, C and V must come through unchanged.
    bool frame() {
        cpu.x = 0x11, cpu.y = 0x22, cpu.p = Cpu::C | Cpu::V | 0x20;
        std::uint8_t stack = cpu.s;
        bool freezes = cpu.run(0xC948, {0xC950, 0xC95F}) == 0xC950;
        EXPECT_EQ(cpu.x, 0x11);
        EXPECT_EQ(cpu.y, 0x22);
        EXPECT_EQ(cpu.p & (Cpu::C | Cpu::V), Cpu::C | Cpu::V);
        EXPECT_EQ(cpu.s, stack);
        EXPECT_EQ(cpu.a, cpu.mem[0x0108]); // as the old LDA $0108 left it
        return freezes;
    }
    Cpu cpu;
    bool dying = false;
    int musicStarts = 0;
};

TEST(OptionPatchCode, PickupNoLongerFreezesAndTheMusicReturnsOnceAfterTheJingle) {
    EngineFrames engine(patchedImage());
    engine.cpu.mem[0x0109] = 0xFF; // the pickup
    for (int frame = 1; frame <= 300; ++frame) {
        ASSERT_FALSE(engine.frame()) << "frame " << frame;
        EXPECT_EQ(engine.musicStarts, frame < 255 ? 0 : 1) << "frame " << frame;
    }
    EXPECT_EQ(engine.cpu.mem[0x0109], 0);
}

TEST(OptionPatchCode, MusicStaysAsItIsWhenSamusIsDyingOrADoorChangedTheSong) {
    for (bool dying : {true, false}) {
        EngineFrames engine(patchedImage());
        engine.dying = dying;
        engine.cpu.mem[0x068D] = dying ? 0x40 : 0x01; // otherwise: Brinstar music started by a door
        engine.cpu.mem[0x0109] = 0xFF;
        for (int frame = 1; frame <= 300; ++frame)
            ASSERT_FALSE(engine.frame());
        EXPECT_EQ(engine.musicStarts, 0) << (dying ? "dying" : "door");
    }
}

TEST(OptionPatchCode, BossKillStillFreezes) {
    EngineFrames engine(patchedImage());
    engine.cpu.mem[0x0108] = 0x01;
    EXPECT_TRUE(engine.frame());
    engine.cpu.mem[0x0108] = 0x00;
    EXPECT_FALSE(engine.frame()); // and nothing at all when idle
    EXPECT_EQ(engine.musicStarts, 0);
}

// Ice Overrides Wave: the gear update at $DBCE for every gear byte and item type, with $DB2F
// stubbed to A = 1 << Y. The outcome is the game's own except that ice always wins over wave.
TEST(OptionPatchCode, IceWinsOverWaveInEitherOrder) {
    Bytes image = patchedImage();
    for (int gear = 0; gear < 256; ++gear)
        for (int type = 0; type < 8; ++type) {
            Cpu cpu(image);
            cpu.stubs[0xDB2F] = [&] { cpu.a = static_cast<std::uint8_t>(1 << cpu.y); };
            cpu.mem[0x6878] = static_cast<std::uint8_t>(gear);
            cpu.y = static_cast<std::uint8_t>(type), cpu.x = 0x33;
            ASSERT_EQ(cpu.run(0xDBCE, {0xDBE3}), 0xDBE3);

            int original = type >= 6 ? (gear & 0x3F) | 1 << type : gear | 1 << type;
            int expected = original;
            if (type == 6 && (gear & 0x80)) expected = gear; // wave while holding ice: nothing
            // Ice fires, whatever the order. With both beam bits set (only a password can do
            // that) any pickup drops wave; otherwise the game's own result stands.
            if (expected & 0x80) expected &= ~0x40;
            SCOPED_TRACE(testing::Message() << "gear " << gear << " type " << type);
            EXPECT_EQ(cpu.mem[0x6878], expected);
            EXPECT_EQ(cpu.a, expected); // the code at $DBE3 gets the new gear byte in A, as before
            EXPECT_EQ(cpu.y, type);
            EXPECT_EQ(cpu.x, 0x33);
        }
}

} // namespace
