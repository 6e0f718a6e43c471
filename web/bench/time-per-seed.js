// Time per seed in the browser: whole runs (digests, generation, every patch, the map's text, the
// check code) and seed checks of the synthetic image in headless Chromium, each after a warm-up run.
// Prints the means; asserts nothing.
//   node web/bench/time-per-seed.js [runs]
import { readFileSync, rmSync } from 'node:fs';
import path from 'node:path';

import { launchChromium, makeTempDir, serve, site, writeSyntheticImages } from '../tests/support.js';

const runs = Number(process.argv[2] ?? 200);
const dir = makeTempDir();
const server = await serve(path.resolve(site));
const browser = await launchChromium(path.join(dir, 'profile'));
try {
  const image = [...readFileSync(writeSyntheticImages(dir).headered)];
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('html[data-ready="true"]');
  const result = await page.evaluate(async (bytes, runs) => {
    const { Tessa } = await import('./tessa.js');
    const tessa = await Tessa.load(globalThis.createTessaCore);
    const files = await (await fetch('files.json')).json();
    for (const file of files.filter((f) => f.startsWith('data/patches/'))) {
      tessa.setPatchFile(file.slice('data/patches/'.length), new Uint8Array(await (await fetch(encodeURI(file))).arrayBuffer()));
    }
    const image = new Uint8Array(bytes);
    const timed = async (step) => {
      await step('0');
      const start = performance.now();
      for (let seed = 1; seed <= runs; ++seed) await step(String(seed));
      return (performance.now() - start) / runs;
    };
    return {
      run: await timed((seed) => tessa.run(image, seed, 'CGIWI')),
      check: await timed((seed) => tessa.seedWorks(image, seed, 'CGIWI')),
    };
  }, image, runs);
  console.log(`${await browser.version()}, ${runs} seeds: ${result.run.toFixed(2)} ms a whole run, ` +
              `${result.check.toFixed(2)} ms a seed check (Generate)`);
} finally {
  await browser.close();
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
