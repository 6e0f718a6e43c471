// The page's connector for the live map: the same reading of the game's memory as data/tracker.lua
// in fceux, and the same protocol lines (see spoiler/Tracker.h and the README). `read(address)`
// reads the emulator's memory; `frame()`, called once a frame, gives the line when the state
// changed since the last one, else null.

// $74: the area Samus is in.
const areas = new Map([[0x00, 'Brinstar'], [0x10, 'Brinstar'], [0x11, 'Norfair'], [0x12, 'Kraid'],
  [0x13, 'Tourian'], [0x14, 'Ridley']]);
// $6878: the powerups held, one bit each.
const gearBits = [[0x01, 'Bombs'], [0x02, 'High Jump Boots'], [0x04, 'Long Beam'], [0x08, 'Screw Attack'],
  [0x10, 'Morph Ball'], [0x20, 'Varia Suit'], [0x40, 'Wave Beam'], [0x80, 'Ice Beam']];
// The game's history keeps no beams: a beam's spot is the cell Samus stands in when its bit appears.
const beamBits = [[0x04, 'Long Beam'], [0x40, 'Wave Beam'], [0x80, 'Ice Beam']];
// Item types of the history ($6887 on, two bytes an entry); the rest are no spots of the map.
const itemTypes = ['Bombs', 'High Jump Boots', 'Long Beam', 'Screw Attack', 'Morph Ball', 'Varia Suit',
  'Wave Beam', 'Ice Beam', 'Energy Tank', 'Missiles', 'Missile Door'];
const historyStart = 0x6887;
const historyEnd = 0x68fc;

export function createTracker(read) {
  const beams = [];
  let lastGear = null;
  let lastLine = null;

  return {
    frame() {
      if (read(0x1d) !== 0) {
        // Title or password screen: gear shown there comes from a password, not from a spot.
        lastGear = null;
        return null;
      }
      const area = areas.get(read(0x74));
      if (area === undefined) return null;
      const x = read(0x50) % 32;
      const y = read(0x4f) % 32;
      const gearByte = read(0x6878);
      if (lastGear !== null) {
        for (const [bit, item] of beamBits) {
          if ((gearByte & bit) && !(lastGear & bit)) beams.push({ x, y, item });
        }
      }
      lastGear = gearByte;

      const taken = [];
      const entries = Math.min(read(0x6886) >> 1, (historyEnd - historyStart + 1) >> 1);
      for (let k = 0; k < entries; ++k) {
        const first = read(historyStart + 2 * k);
        const second = read(historyStart + 2 * k + 1);
        const item = itemTypes[second >> 2];
        if (item !== undefined) taken.push({ x: (second & 3) * 8 + (first >> 5), y: first & 31, item });
      }
      taken.push(...beams);

      const line = JSON.stringify({
        area, x, y,
        gear: gearBits.filter(([bit]) => gearByte & bit).map(([, name]) => name),
        tanks: read(0x6877),
        missiles: read(0x6879),
        taken,
      });
      if (line === lastLine) return null;
      lastLine = line;
      return line;
    },
  };
}

// Reads the CPU's view of memory in jsnes: the 2 KB of RAM (mirrored) and the cartridge RAM at
// $6000-$7FFF, which the mappers keep in the same array.
export function jsnesReader(nes) {
  return (address) => (address < 0x2000 ? nes.cpu.mem[address & 0x7ff] : nes.cpu.mem[address]) & 0xff;
}
