-- The fceux connector (data/tracker.lua) over a stub memory that goes through the steps of the
-- synthetic program (tracker_rom.s, read from its source), each step held for a few frames as the
-- program holds it; the lines written must be expected.jsonl's.
-- Usage: lua tracker_test.lua <source folder>
local root = arg[1] or "."
TESSA_TRACKER_LIBRARY = true
local tracker = dofile(root .. "/data/tracker.lua")

local function number(text)
    if text:sub(1, 1) == "$" then return tonumber(text:sub(2), 16) end
    return tonumber(text)
end

local steps = {}
local inTable = false
for line in io.lines(root .. "/tests/tracker/tracker_rom.s") do
    if line:match("^steps:") then inTable = true
    elseif inTable and line:match("^%s*%.byte") then
        local row = {}
        for value in line:gsub(";.*", ""):gsub("^%s*%.byte", ""):gmatch("[^,%s]+") do
            table.insert(row, number(value))
        end
        table.insert(steps, row)
    elseif inTable then break end
end
assert(#steps > 0, "no steps found in tracker_rom.s")

local addresses = {0x1D, 0x74, 0x50, 0x4F, 0x6878, 0x6877, 0x6879, 0x6886,
                   0x6887, 0x6888, 0x6889, 0x688A, 0x688B, 0x688C}
local memory = {}
local function read(address)
    return memory[address] or 0xFF -- what nobody wrote is not zero
end

local lines = {}
local t = tracker.new(read)
for _, row in ipairs(steps) do
    for i, address in ipairs(addresses) do memory[address] = row[i] end
    for _ = 1, 4 do
        local line = t.frame()
        if line then table.insert(lines, line) end
    end
end

local expected = {}
for line in io.lines(root .. "/tests/tracker/expected.jsonl") do table.insert(expected, line) end

local failed = 0
for i = 1, math.max(#lines, #expected) do
    if lines[i] ~= expected[i] then
        failed = failed + 1
        print("line " .. i .. ":\n  got      " .. tostring(lines[i]) .. "\n  expected " .. tostring(expected[i]))
    end
end
print((#expected - failed) .. " passed, " .. failed .. " failed")
os.exit(failed == 0 and 0 or 1)
