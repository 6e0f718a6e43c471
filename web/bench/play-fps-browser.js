// Frames per second of the page's emulator in headless Chromium, the live map's connector on and
// off: jsnes as fast as it goes (the page itself runs it at the display's 60), so the figure is the
// headroom over 60 on this machine. Needs the web build (tools/build-web.sh) and the native build's
// synthetic program (build/tests/tracker_rom.nes), or an image given as the first argument.
//   node web/bench/play-fps-browser.js [image.nes] [frames]
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { launchChromium, makeTempDir, nativeBuild, serve, site } from '../tests/support.js';

const image = process.argv[2] ?? path.join(nativeBuild, 'tests/tracker_rom.nes');
const frames = Number(process.argv[3] ?? 1200);

const server = await serve(path.resolve(site));
const browser = await launchChromium(path.join(makeTempDir(), 'profile'));
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('html[data-ready="true"]');
  const results = await page.evaluate(async (bytes, frames) => {
    const { createTracker, jsnesReader } = await import('./play-tracker.js');
    const rom = new Uint8Array(bytes);
    const fps = (withTracker) => {
      const nes = new globalThis.jsnes.NES({ onFrame() {}, onAudioSample() {} });
      nes.loadROM(rom);
      const tracker = createTracker(jsnesReader(nes));
      for (let i = 0; i < 60; ++i) nes.frame();
      const start = performance.now();
      for (let i = 0; i < frames; ++i) {
        nes.frame();
        if (withTracker) tracker.frame();
      }
      return (frames * 1000) / (performance.now() - start);
    };
    return [false, true, false, true].map((on) => [on, fps(on)]);
  }, [...readFileSync(image)], frames);
  for (const [on, fps] of results) console.log(`tracker ${on ? 'on ' : 'off'}: ${fps.toFixed(0)} frames a second`);
} finally {
  await browser.close();
  server.close();
}
