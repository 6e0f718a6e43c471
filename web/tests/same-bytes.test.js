// The page's core against the native tool: the same image, map and check code, byte for byte, and
// the same verdict on every seed.
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { loadTessa, makeTempDir, nativeVerdicts, runNative, writeSyntheticImages } from './support.js';

let tessa, dir, images;
before(async () => {
  tessa = await loadTessa();
  dir = makeTempDir();
  images = writeSyntheticImages(dir);
});
after(() => rmSync(dir, { recursive: true, force: true }));

// Seeds as typed (UTF-8, spaces, leading zeros, beyond 64 bits) and flag strings that reach every
// option and every map style ("HLPQ" draws no map at all; the tool trims the spaces of " CGIWI "),
// games and bad seeds alike.
const cases = [
  { seed: '1', flags: 'CGIWI', image: 'headered' },
  { seed: '100', flags: 'AHCEC', image: 'headered' },
  { seed: '007', flags: 'BOXXL', image: 'headerless' },
  { seed: 'hello', flags: 'HLPQ', image: 'headered' },
  { seed: 'race night', flags: ' CGIWI ', image: 'headerless' },
  { seed: '3', flags: 'CGIWI', image: 'headered' },
  { seed: '17', flags: 'CGIWI', image: 'headerless' },
  { seed: '18446744073709551617', flags: 'AHCEC', image: 'headered' },
  { seed: 'Éé€😀', flags: 'HLPQ', image: 'headered' },
];
let games = 0;

for (const c of cases) {
  test(`seed "${c.seed}" flags "${c.flags}" on the ${c.image} image`, async () => {
    const native = runNative(images[c.image], c.seed, c.flags);
    const bytes = new Uint8Array(readFileSync(images[c.image]));
    const web = await tessa.run(bytes, c.seed, c.flags);
    if (native.status !== 0) {
      assert.equal(native.status, 1, native.stderr);
      assert.equal(web.ok, false);
      assert.equal(web.badSeed, true);
      assert.equal(web.error, native.stderr.split('\n').find((line) => line.startsWith('Bad seed!')));
      // After a whole-number seed the tool names the next one that works, and so does the page;
      // after any other text both draw a fresh one, which must work.
      const named = /^Seed (.*) works with flags /m.exec(native.stderr)?.[1];
      assert.ok(named, native.stderr);
      const suggested = await tessa.suggestSeed(bytes, c.seed, c.flags);
      if (tessa.isWholeNumberSeed(c.seed)) assert.equal(suggested, named);
      else assert.equal(runNative(images[c.image], suggested, c.flags).status, 0);
      return;
    }
    assert.equal(web.ok, true, web.error);
    assert.equal(web.fileName, native.fileName);
    assert.ok(Buffer.from(web.image).equals(native.image), 'the images differ');
    assert.equal(web.mapSvg, native.mapSvg);
    assert.equal(web.checkCode, native.checkCode);
    // The dump warning the tool prints on its error stream is among the page's messages (the tool
    // may print other warnings beside it, about the seed's spaces for one).
    const dumpWarning = native.stderr.split('\n').find((line) => line.startsWith('Warning: the original ROM'));
    assert.ok(dumpWarning && web.messages.includes(dumpWarning), native.stderr);
    ++games;
  });
}

test('the table compares games, not only failures', () => {
  assert.ok(games >= 5, `only ${games} of the seeds gave a game`);
});

test('seed checks and the next working seed agree with the tool over a range of seeds', async () => {
  const works = nativeVerdicts(images.headered, '1', 40, 'BOXXL');
  assert.equal(works.size, 40);
  assert.ok([...works.values()].includes(false), 'the range should hold a bad seed');
  const bytes = new Uint8Array(readFileSync(images.headered));
  for (const [seed, ok] of works) {
    assert.equal((await tessa.seedWorks(bytes, seed, 'BOXXL')).ok, ok, `seed ${seed}`);
  }
  for (const [seed] of works) {
    const expected = [...works].find(([s, ok]) => ok && BigInt(s) > BigInt(seed))?.[0];
    if (expected) assert.equal(await tessa.nextWorkingSeed(bytes, seed, 'BOXXL'), expected, `after ${seed}`);
  }
});

test('an image is inspected before use: too short is refused with the reason, unknown gets the warning', async () => {
  const synthetic = await tessa.inspectImage(new Uint8Array(readFileSync(images.headerless)));
  assert.equal(synthetic.ok, true, synthetic.error);
  assert.match(synthetic.warning, /^Warning: the original ROM is not the known clean dump/);

  const result = await tessa.run(new Uint8Array(1000), '1', 'CGIWI');
  assert.equal(result.ok, false);
  assert.equal(result.badSeed, false);
  assert.equal(
    result.error,
    'Original Metroid ROM is too short: 1000 bytes. It does not look like the game; choose a clean dump of Metroid.',
  );
  assert.equal((await tessa.inspectImage(new Uint8Array(1000))).ok, false);
});

test('flag strings and options convert both ways as the tool reads them', () => {
  for (const flags of ['CGIWI', 'AHCEC', 'BOXXL', 'HLPQ']) {
    assert.equal(tessa.flagsOfOptions(tessa.optionsOfFlags(flags)), flags);
  }
  assert.equal(tessa.optionsOfFlags('HLPQ')['Spoiler Map'], 'None');
  assert.equal(tessa.flagsOfOptions({}), 'CGIWI');
});

test('a digest the page did not hand in stops the call instead of being guessed', async () => {
  const bytes = new Uint8Array(readFileSync(images.headered));
  tessa.core.forgetDigests();
  const unseeded = tessa.core.seedWorks(bytes, '1', 'CGIWI');
  assert.equal(unseeded.ok, false);
  assert.equal(unseeded.error, 'The page did not hand in the SHA-512 digest this step needs');
  // The right digest handed in under other bytes does not count either.
  const [algorithm, , value] = await tessa.seedDigest('2');
  const other = tessa.withDigests([[algorithm, new TextEncoder().encode('1'), value]],
    () => tessa.core.seedWorks(bytes, '2', 'CGIWI'));
  assert.equal(other.ok, false);
});
