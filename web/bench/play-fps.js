// Frames per second of the page's emulator (jsnes) with the live map's connector on and off, in
// Node on this machine. The page needs 60; the connector's share is the difference.
//   node web/bench/play-fps.js [image.nes] [frames]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { NES } from 'jsnes';

import { createTracker, jsnesReader } from '../play-tracker.js';
import { nativeBuild } from '../tests/support.js';

const image = process.argv[2] ?? path.join(nativeBuild, 'tests/tracker_rom.nes');
const frames = Number(process.argv[3] ?? 1200);

function fps(withTracker) {
  const nes = new NES({ onFrame() {}, onAudioSample() {} });
  nes.loadROM(new Uint8Array(readFileSync(image)));
  const tracker = createTracker(jsnesReader(nes));
  for (let i = 0; i < 60; ++i) nes.frame(); // warm-up
  const start = process.hrtime.bigint();
  for (let i = 0; i < frames; ++i) {
    nes.frame();
    if (withTracker) tracker.frame();
  }
  return frames / (Number(process.hrtime.bigint() - start) / 1e9);
}

for (const withTracker of [false, true, false, true]) {
  console.log(`tracker ${withTracker ? 'on ' : 'off'}: ${fps(withTracker).toFixed(0)} frames a second`);
}
