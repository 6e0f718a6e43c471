-- Tessaquorbine's live map connector for fceux (fceux --loadlua tracker.lua game.nes).
--
-- Every frame it reads where Samus is and what she has from the game's memory, and whenever that
-- changed it appends one JSON object a line to the file named by TESSA_TRACKER_FILE, which the
-- window sets when it starts fceux. The line's keys are described in spoiler/Tracker.h. It works the
-- same when fceux plays an input movie (--playmov). Written for the Lua 5.1 that fceux carries: no
-- bit operators, no goto.

local M = {}

-- $74: the area Samus is in.
local areas = {[0x00] = "Brinstar", [0x10] = "Brinstar", [0x11] = "Norfair", [0x12] = "Kraid",
               [0x13] = "Tourian", [0x14] = "Ridley"}
-- $6878: the powerups held, one bit each.
local gearBits = {{0x01, "Bombs"}, {0x02, "High Jump Boots"}, {0x04, "Long Beam"}, {0x08, "Screw Attack"},
                  {0x10, "Morph Ball"}, {0x20, "Varia Suit"}, {0x40, "Wave Beam"}, {0x80, "Ice Beam"}}
-- The game's history keeps no beams: a beam's spot is the cell Samus stands in when its bit appears.
local beamBits = {{0x04, "Long Beam"}, {0x40, "Wave Beam"}, {0x80, "Ice Beam"}}
-- Item types of the history ($6887 on, two bytes an entry); the rest (Mother Brain, Zebetites) are
-- no spots of the map.
local itemTypes = {[0] = "Bombs", [1] = "High Jump Boots", [2] = "Long Beam", [3] = "Screw Attack",
                   [4] = "Morph Ball", [5] = "Varia Suit", [6] = "Wave Beam", [7] = "Ice Beam",
                   [8] = "Energy Tank", [9] = "Missiles", [10] = "Missile Door"}

local historyStart, historyEnd = 0x6887, 0x68FC

local function hasBit(value, bit)
    return math.floor(value / bit) % 2 == 1
end

local function quoted(text)
    return '"' .. text .. '"' -- names only: no character here needs escaping
end

local function takenJson(spot)
    return '{"x":' .. spot.x .. ',"y":' .. spot.y .. ',"item":' .. quoted(spot.item) .. '}'
end

-- A tracker over `read(address)`, the emulator's memory. `frame()` gives the protocol line when the
-- state changed since the last line, else nil.
function M.new(read)
    local tracker = {beams = {}, lastGear = nil, lastLine = nil}

    function tracker.frame()
        if read(0x1D) ~= 0 then
            -- Title or password screen: gear shown there comes from a password, not from a spot.
            tracker.lastGear = nil
            return nil
        end
        local area = areas[read(0x74)]
        if area == nil then return nil end
        local x, y = read(0x50) % 32, read(0x4F) % 32
        local gearByte = read(0x6878)

        if tracker.lastGear ~= nil then
            for _, beam in ipairs(beamBits) do
                if hasBit(gearByte, beam[1]) and not hasBit(tracker.lastGear, beam[1]) then
                    table.insert(tracker.beams, {x = x, y = y, item = beam[2]})
                end
            end
        end
        tracker.lastGear = gearByte

        local gear = {}
        for _, entry in ipairs(gearBits) do
            if hasBit(gearByte, entry[1]) then table.insert(gear, quoted(entry[2])) end
        end
        local taken = {}
        local entries = math.floor(read(0x6886) / 2)
        local room = math.floor((historyEnd - historyStart + 1) / 2)
        if entries > room then entries = room end
        for k = 0, entries - 1 do
            local first, second = read(historyStart + 2 * k), read(historyStart + 2 * k + 1)
            local item = itemTypes[math.floor(second / 4)]
            if item ~= nil then
                local spotX = (second % 4) * 8 + math.floor(first / 32)
                table.insert(taken, takenJson({x = spotX, y = first % 32, item = item}))
            end
        end
        for _, beam in ipairs(tracker.beams) do
            table.insert(taken, takenJson(beam))
        end

        local line = '{"area":' .. quoted(area) .. ',"x":' .. x .. ',"y":' .. y .. ',"gear":[' ..
                         table.concat(gear, ",") .. '],"tanks":' .. read(0x6877) .. ',"missiles":' ..
                         read(0x6879) .. ',"taken":[' .. table.concat(taken, ",") .. ']}'
        if line == tracker.lastLine then return nil end
        tracker.lastLine = line
        return line
    end

    return tracker
end

-- Appends each new line to `path`; the file stays open and is flushed line by line, so the map
-- follows within a frame.
function M.run(path, advance)
    local out, reason = io.open(path, "a")
    if out == nil then
        print("Tessaquorbine tracker: cannot write " .. tostring(path) .. ": " .. tostring(reason))
        return
    end
    local tracker = M.new(memory.readbyte)
    while true do
        local line = tracker.frame()
        if line ~= nil then
            out:write(line, "\n")
            out:flush()
        end
        advance()
    end
end

-- Loaded as a library (the tests), only the functions; in the emulator, the loop.
if not TESSA_TRACKER_LIBRARY then
    local path = os.getenv("TESSA_TRACKER_FILE")
    if path == nil or path == "" then
        print("Tessaquorbine tracker: TESSA_TRACKER_FILE is not set, so there is nowhere to write the map's feed.")
    else
        M.run(path, emu.frameadvance)
    end
end

return M
