// The page's connector in jsnes, headless in Node: the synthetic program that plays the game's part
// (tests/tracker/tracker_rom.s, built by the native build) must give the lines fceux gives
// (tests/tracker/expected.jsonl); and the live map the core draws from them, with and without the
// world, shows what was visited.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { NES } from 'jsnes';

import { createTracker, jsnesReader } from '../play-tracker.js';
import { loadTessa, makeTempDir, nativeBuild, root, writeSyntheticImages } from './support.js';

const program = path.join(nativeBuild, 'tests/tracker_rom.nes');
const expected = readFileSync(path.join(root, 'tests/tracker/expected.jsonl'), 'utf8').trim().split('\n');

function play(frames, withTracker = true) {
  const nes = new NES({ onFrame() {}, onAudioSample() {} });
  nes.loadROM(new Uint8Array(readFileSync(program)));
  const tracker = createTracker(jsnesReader(nes));
  const lines = [];
  for (let i = 0; i < frames; ++i) {
    nes.frame();
    if (!withTracker) continue;
    const line = tracker.frame();
    if (line) lines.push(line);
  }
  return lines;
}

test('jsnes with the page connector writes the lines fceux writes', { skip: !existsSync(program) && 'no cc65 build' }, () => {
  assert.deepEqual(play(120), expected);
});

test('the live map follows the lines, with the world and without', async () => {
  const tessa = await loadTessa();
  const dir = makeTempDir();
  const image = new Uint8Array(readFileSync(writeSyntheticImages(dir).headered));
  let result;
  for (let seed = 1; !(result = await tessa.run(image, String(seed), 'CGIWI')).ok; ++seed);
  const world = JSON.parse(result.worldMap);
  const first = world.rooms[0];
  const inFirst = JSON.stringify({ area: first.area, x: first.x, y: first.y, gear: [], tanks: 0, missiles: 0, taken: [] });

  const roomRects = (svg) => (svg.match(/stroke="white" stroke-width="2" fill="(blue|purple|green|gray|#E04060)"/g) ?? []).length;
  const fogged = tessa.core.liveMap(result.worldMap, inFirst, false);
  assert.match(fogged, /id="samus"/);
  assert.ok(roomRects(fogged) >= 1 && roomRects(fogged) < world.rooms.length, `${roomRects(fogged)} rooms shown`);
  const whole = tessa.core.liveMap(result.worldMap, inFirst + '\n{not a line', true);
  assert.equal(roomRects(whole), roomRects(result.mapSvg.replace(/<rect x="0" y="0"[^\n]*\n/, '')));
  // Without a world: the cells entered, in their areas' colours.
  const cells = tessa.core.liveMap('', expected.join('\n'), false);
  assert.match(cells, /<rect x="420" y="180" width="20" height="20" fill="purple"/);
  assert.match(cells, /<rect x="62.0" y="282.0"|<rect x="422.0" y="182.0"/);
});
