// The page's core against the native tool: the same image, map and check code, byte for byte, and
// the same verdict on every seed.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { readFileSync as read, writeFileSync } from 'node:fs';
import path from 'node:path';

import {
  loadTessa, makeTempDir, nativeApply, nativeRace, nativeVerdicts, runNative, writeSyntheticImages,
} from './support.js';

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
    const bytes = new Uint8Array(read(images[c.image]));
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
    assert.equal(web.spoilerJson, native.spoilerJson);
    assert.equal(web.checkCode, native.checkCode);
    // The dump warning the tool prints on its error stream is among the page's messages (the tool
    // may print other warnings beside it, about the seed's spaces for one).
    const dumpWarning = native.stderr.split('\n').find((line) => line.startsWith('Warning: the original ROM'));
    assert.ok(dumpWarning && web.messages.includes(dumpWarning), native.stderr);
    // The seed's white-space warnings, as the tool prints them.
    for (const warning of tessa.seedWarnings(c.seed)) assert.ok(native.stderr.split('\n').includes(warning), warning);
    if (c.seed === 'race night') assert.ok(tessa.seedWarnings(c.seed).length > 0);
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
  const bytes = new Uint8Array(read(images.headered));
  for (const [seed, ok] of works) {
    assert.equal((await tessa.seedWorks(bytes, seed, 'BOXXL')).ok, ok, `seed ${seed}`);
  }
  for (const [seed] of works) {
    const expected = [...works].find(([s, ok]) => ok && BigInt(s) > BigInt(seed))?.[0];
    if (expected) assert.equal(await tessa.nextWorkingSeed(bytes, seed, 'BOXXL'), expected, `after ${seed}`);
  }
});

test('an image is inspected before use: too short is refused with the reason, unknown gets the warning', async () => {
  const synthetic = await tessa.inspectImage(new Uint8Array(read(images.headerless)));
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

test('a digest the page did not hand in is asked for, never guessed', async () => {
  const bytes = new Uint8Array(read(images.headered));
  const encode = (text) => new TextEncoder().encode(text);
  // The right digest handed in under other bytes does not count.
  const [, emptyInput, emptyValue] = tessa.emptySeedDigest;
  const [algorithm, , value] = await tessa.seedDigest('2');
  tessa.core.forgetDigests();
  tessa.core.handDigest('SHA-512', emptyInput, emptyValue);
  tessa.core.handDigest(algorithm, encode('1'), value);
  const other = tessa.core.seedWorks(bytes, '2', 'CGIWI');
  tessa.core.forgetDigests();
  assert.equal(other.ok, false);
  assert.equal(other.needDigest, 'SHA-512');
  assert.equal(new TextDecoder().decode(other.needInput), '2');
});

// The synthetic image passes for the clean dump when its body's SHA-1 is handed in as the dump's,
// as the native tests pretend through their digest seam.
const cleanSha1 = Uint8Array.from(Buffer.from('fdbfc7871962f72a1ef57e5a7e456164fb93430b', 'hex'));
function applyAsClean(patch, image) {
  const body = image.subarray(tessa.core.imageBodyOffset(image));
  return tessa.withDigests([['SHA-1', body, cleanSha1]], () => tessa.core.applyPatch(patch, 'race.ips', image));
}

test('a race game from a given secret is the native one, and its patch makes it from either dump', async () => {
  const secrets = ['0123456789abcdef0123456789abcdef', 'fedcba9876543210fedcba9876543210',
    '00000000000000000000000000000001', '5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a', 'c0ffee00c0ffee00c0ffee00c0ffee00'];
  let races = 0;
  for (const [kind, flags] of [['headered', 'CGIWI'], ['headerless', 'AHCEC']]) {
    const image = new Uint8Array(read(images[kind]));
    const secret = [];
    let web;
    for (const s of secrets) {
      web = await tessa.raceWith(image, s, flags);
      if (web.ok) { secret.push(s); break; }
      assert.equal(web.badSeed, true, web.error);
    }
    assert.ok(web.ok, 'no secret gave a race game');
    const native = nativeRace(images[kind], secret[0], flags);
    assert.equal(web.fileName, native.fileName);
    assert.match(web.fileName, /^Tessaquorbine_RACE-[0-9A-F]{4}-[0-9A-F]{4}_/);
    assert.equal(web.checkCode, native.checkCode);
    assert.ok(Buffer.from(web.image).equals(native.image), 'the games differ');
    assert.ok(Buffer.from(web.patch).equals(native.patch), 'the patches differ');
    assert.equal(web.mapSvg, native.mapSvg);
    assert.equal(web.spoilerJson, native.spoilerJson);
    for (const shown of [web.fileName, web.spoilerJson, web.mapSvg, ...web.messages]) {
      assert.ok(!shown.includes(secret[0]), 'the secret seed is shown');
    }

    // The patch on the clean image of either kind: the race game in that kind, as the tool applies it.
    const patchFile = path.join(dir, 'race.ips');
    writeFileSync(patchFile, web.patch);
    for (const target of ['headered', 'headerless']) {
      const applied = await applyAsClean(web.patch, new Uint8Array(read(images[target])));
      assert.equal(applied.ok, true, applied.error);
      const expected = nativeApply(patchFile, images[target]);
      assert.ok(Buffer.from(applied.image).equals(expected.image), `applied to the ${target} image`);
      assert.equal(applied.checkCode, web.checkCode);
      assert.equal(expected.checkCode, web.checkCode);
      const offset = (bytes) => tessa.core.imageBodyOffset(bytes);
      assert.ok(Buffer.from(applied.image.subarray(offset(applied.image))).equals(
        Buffer.from(web.image.subarray(offset(web.image)))), 'the bodies differ');
    }
    ++races;
  }
  assert.equal(races, 2);
});

test('a patch is refused as the tool refuses it: another image, not IPS, cut short', async () => {
  const image = new Uint8Array(read(images.headered));
  const web = await tessa.raceWith(image, '0123456789abcdef0123456789abcdef', 'CGIWI');
  const patch = web.ok ? web.patch : (await tessa.raceWith(image, 'fedcba9876543210fedcba9876543210', 'CGIWI')).patch;
  // The synthetic image is not the clean dump: the page says which dump the patch needs.
  const notClean = await tessa.applyPatch(patch, 'race.ips', image);
  assert.equal(notClean.ok, false);
  assert.match(notClean.error, /^This image is not the one the patch is made for: it needs the clean dump/);
  for (const bad of [new TextEncoder().encode('hello'), patch.subarray(0, patch.length >> 1)]) {
    const file = path.join(dir, 'bad.ips');
    writeFileSync(file, bad);
    const native = (() => {
      try {
        nativeApply(file, images.headered);
        return null;
      } catch (e) {
        return e.stderr.toString().trim();
      }
    })();
    const refused = await applyAsClean(bad, image);
    assert.equal(refused.ok, false);
    assert.equal(refused.error, native.replace(file, 'race.ips'));
  }
});
