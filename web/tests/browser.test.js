// The page in a real browser: headless Chromium (the system's own, no download) loads it from a
// local static server, takes the synthetic image through the file picker, randomizes, and the
// downloaded game must be the native tool's byte for byte. Then again offline, from the cache.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  cli, launchChromium, makeTempDir, nativeApply, nativeBuild, nativeVerdicts, runNative, serve, site,
  writeSyntheticImages,
} from './support.js';

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

async function waitForFile(folder, name, timeout = 20000) {
  const file = path.join(folder, name);
  for (const start = Date.now(); Date.now() - start < timeout; await new Promise((r) => setTimeout(r, 100))) {
    if (existsSync(file) && !readdirSync(folder).some((f) => f.endsWith('.crdownload'))) return readFileSync(file);
  }
  throw new Error(`${name} was not downloaded; the folder holds: ${readdirSync(folder).join(', ')}`);
}

let dir, images, server, browser, url;
const strayRequests = [];
before(async () => {
  dir = makeTempDir();
  images = writeSyntheticImages(dir);
  server = await serve(path.resolve(site));
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium(path.join(dir, 'profile'));
});
after(async () => {
  await browser?.close();
  server?.close();
  rmSync(dir, { recursive: true, force: true });
  assert.deepEqual(strayRequests, []);
});

async function openPage(downloads) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const pictures = [];
  page.on('response', (r) => { if (r.url().endsWith('.png') && r.ok()) pictures.push(r.url()); });
  // Nothing leaves the machine: every request is a read from the page's own server, or local data.
  page.on('request', (r) => {
    const local = r.url().startsWith(url) || /^(blob|data):/.test(r.url());
    if (!local || r.method() !== 'GET') strayRequests.push(`${r.method()} ${r.url()}`);
  });
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, pictures };
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

// Presses Randomize and waits for the outcome; a failure shown on the page fails the test with it.
async function randomize(page) {
  await page.click('#randomize');
  await page.waitForSelector('#result:not([hidden]), #error:not([hidden])');
  assert.equal(await page.$eval('#error', (e) => (e.hidden ? '' : e.textContent)), '');
}

// Whether the element is wholly inside the window, without scrolling.
const inView = (page, selector) => page.$eval(selector, (e) => {
  const box = e.getBoundingClientRect();
  // Scrolling aligns to whole pixels while layout has fractions of one.
  return box.height > 0 && box.top >= -1 && box.bottom <= window.innerHeight + 1;
});

async function setSeed(page, seed) {
  await page.$eval('#seed', (e, s) => { e.value = s; e.dispatchEvent(new Event('input')); }, seed);
}

test('a run in the browser downloads the native tool\'s game and shows the map', async () => {
  const downloads = path.join(dir, 'downloads');
  const { page, pictures } = await openPage(downloads);

  await page.click('#randomize');
  assert.match(await text(page, '#error'), /^No game image chosen/);

  await page.click('#remember-image');
  await (await page.$('#image-file')).uploadFile(images.headered);
  await page.waitForFunction(() => document.getElementById('image-status').textContent.startsWith('Image:'));
  await setSeed(page, '1');
  await randomize(page);

  const native = runNative(images.headered, '1', 'CGIWI');
  const game = await waitForFile(downloads, 'Tessaquorbine_1_CGIWI.nes');
  assert.equal(sha256(game), sha256(native.image));
  assert.equal(await text(page, '#check-code'), native.checkCode);
  assert.equal(await page.$eval('#share-text', (e) => e.value), 'v07b 1 CGIWI');
  assert.equal(await page.$eval('#spoiler', (e) => e.hidden), false);
  await page.click('#spoiler summary');
  const drawn = await page.$eval('#map svg', (svg) => svg.querySelectorAll('image').length);
  assert.ok(drawn > 0, 'the map shows no pictures');
  await page.waitForFunction((n) => performance.getEntriesByType('resource').filter((e) => e.name.endsWith('.png')).length >= n, {}, 1);
  assert.ok(pictures.length > 0, 'no map picture loaded');

  // A bad seed names the next whole number that works.
  const verdicts = nativeVerdicts(images.headered, '3', 20, 'CGIWI');
  assert.equal(verdicts.get('3'), false);
  await setSeed(page, '3');
  await page.click('#randomize');
  await page.waitForSelector('#suggestion:not([hidden])');
  assert.match(await text(page, '#error'), /Bad seed! /);
  assert.equal(await text(page, '#suggested-seed'), [...verdicts].find(([, ok]) => ok)[0]);

  await page.close();
});

test('the options and the flag string follow each other', async () => {
  const { page } = await openPage(path.join(dir, 'unused-downloads'));
  const option = (name) => page.$eval(`[data-option="${name}"]`, (e) => (e.type === 'checkbox' ? e.checked : e.value));
  await page.$eval('#flags', (e) => { e.value = 'AHCEC'; e.dispatchEvent(new Event('input')); });
  assert.equal(await option('Map Complexity'), 'Very High');
  assert.equal(await option('Spoiler Map'), 'Basic Outline');
  assert.equal(await option('Randomize Palettes'), false);
  await page.select('[data-option="Map Complexity"]', 'Normal');
  await page.select('[data-option="Spoiler Map"]', 'Everything');
  await page.click('[data-option="Randomize Palettes"]');
  assert.equal(await page.$eval('#flags', (e) => e.value), 'CGIWI');
  assert.equal(await page.$eval('#preset', (e) => e.value), 'Standard', 'the defaults are the Standard preset');

  // A preset sets the ten options, the flag string follows, and any change of an option is Custom.
  await page.select('#preset', 'Hard');
  assert.equal(await option('Map Complexity'), 'High');
  assert.equal(await option('Starting Health'), '30');
  const hardFlags = await page.$eval('#flags', (e) => e.value);
  assert.notEqual(hardFlags, 'CGIWI');
  assert.match(await page.$eval('#preset', (e) => e.selectedOptions[0].textContent), new RegExp(`\\(${hardFlags}\\)`));
  await page.select('[data-option="Starting Health"]', '99');
  assert.equal(await page.$eval('#preset', (e) => e.value), '', 'Custom');
  await page.$eval('#flags', (e, f) => { e.value = f; e.dispatchEvent(new Event('input')); }, hardFlags);
  assert.equal(await page.$eval('#preset', (e) => e.value), 'Hard', 'a typed flag string shows its preset');

  // Each option explains itself on a line under its choice.
  const lines = await page.$$eval('#options .explanation', (all) => all.map((e) => e.textContent));
  assert.equal(lines.length, 10);
  assert.ok(lines.some((l) => /fail more seeds/.test(l)), lines.join('\n'));

  // The page remembers its options: the later tests start from the defaults again.
  await page.select('#preset', 'Standard');
  assert.equal(await page.$eval('#flags', (e) => e.value), 'CGIWI');
  await page.close();
});

test('after a run the game, its check code and the spoiler are in view; a failed seed clears them', async () => {
  const downloads = path.join(dir, 'result-downloads');
  const { page } = await openPage(downloads);
  await (await page.$('#image-file')).uploadFile(images.headered);
  await page.waitForFunction(() => document.getElementById('image-status').textContent.startsWith('Image:'));
  await setSeed(page, '1');
  // Enter in the seed field randomizes.
  await page.focus('#seed');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#result:not([hidden])');
  for (const shown of ['#check-code', '#download-game', '#spoiler summary']) assert.ok(await inView(page, shown), shown);
  assert.equal(await page.$eval('#spoiler', (e) => e.open), false);
  assert.ok(await page.$$eval('#legend li', (items) => items.length) > 0, 'no legend');

  // The map downloads as one file named after the game, pictures inlined, scaling by its viewBox;
  // the spoiler log is the tool's.
  const native = runNative(images.headered, '1', 'CGIWI');
  await page.click('#spoiler summary');
  await page.waitForFunction(() => document.getElementById('download-map').href.startsWith('blob:'));
  await page.click('#download-map');
  const map = (await waitForFile(downloads, 'Tessaquorbine_1_CGIWI.svg')).toString('utf8');
  assert.match(map, /^<svg[^>]* viewBox="0 0 \d+ \d+"/);
  assert.match(map, /href="data:image\/png;base64,/);
  assert.doesNotMatch(map, /href="data\/spoilermap/);
  assert.match(native.mapSvg, /href="data\/spoilermap/); // the tool's Map.svg keeps its references
  await page.click('#download-json');
  assert.equal((await waitForFile(downloads, 'Tessaquorbine_1_CGIWI.json')).toString('utf8'), native.spoilerJson);

  await setSeed(page, '3');
  await page.click('#randomize');
  await page.waitForSelector('#error:not([hidden])');
  assert.equal(await page.$eval('#result', (e) => e.hidden), true);
  assert.equal(await page.$$eval('#map svg', (e) => e.length), 0);
  await page.close();
});

test('Choose file shows the keyboard focus, and a seed with spaces gets the tool\'s warnings', async () => {
  const { page } = await openPage(path.join(dir, 'unused-downloads'));
  for (let i = 0; i < 10 && !(await page.evaluate(() => document.activeElement.id === 'image-file')); ++i) {
    await page.keyboard.press('Tab');
  }
  const ring = await page.$eval('label[for="image-file"]', (e) => getComputedStyle(e).outlineStyle);
  assert.notEqual(ring, 'none');

  for (const seed of [' 7', 'race night', '7']) {
    await setSeed(page, seed);
    const shown = await page.$$eval('#seed-warnings li', (items) => items.map((e) => e.textContent));
    const tool = runNative(images.headered, seed, 'CGIWI').stderr.split('\n').filter((l) => /^Warning: .*seed/.test(l));
    assert.deepEqual(shown, tool, seed);
    if (seed !== '7') assert.ok(shown.length > 0, seed);
  }
  await page.close();
});

test('a race game downloads under its code with its patch, the spoiler only on request', async () => {
  const downloads = path.join(dir, 'race-downloads');
  const { page } = await openPage(downloads);
  await (await page.$('#image-file')).uploadFile(images.headered);
  await page.waitForFunction(() => document.getElementById('image-status').textContent.startsWith('Image:'));
  await page.click('#race');
  await page.waitForSelector('#result:not([hidden]), #error:not([hidden])');
  const code = await text(page, '#check-code');
  const name = `Tessaquorbine_RACE-${code}_CGIWI.nes`;
  const game = await waitForFile(downloads, name);
  assert.equal(await page.$eval('#share-row', (e) => e.hidden), true);
  assert.equal(await page.$eval('#spoiler', (e) => e.open), false);
  await page.click('#download-patch');
  const patch = await waitForFile(downloads, name.replace(/\.nes$/, '.ips'));
  assert.deepEqual(readdirSync(downloads).sort(), [name, name.replace(/\.nes$/, '.ips')].sort());

  // The patch makes this very game from the clean image (the native side pretends the synthetic
  // image is one); on the page the synthetic image is refused, with the dump it needs.
  const patchFile = path.join(downloads, name.replace(/\.nes$/, '.ips'));
  const applied = nativeApply(patchFile, images.headered);
  assert.ok(applied.image.equals(game));
  assert.equal(applied.checkCode, code);
  assert.ok(patch.length > 0);
  await (await page.$('#patch-file')).uploadFile(patchFile);
  await page.waitForFunction(() => !document.getElementById('apply-patch').disabled);
  await page.click('#apply-patch');
  await page.waitForSelector('#apply-error:not([hidden])');
  assert.match(await text(page, '#apply-error'), /^This image is not the one the patch is made for: it needs the clean dump/);
  const shown = (selector) => page.$eval(selector, (e) => e.getClientRects().length > 0);
  assert.equal(await shown('#apply-result'), false, 'a refused patch shows no check code or download');
  await page.close();
});

test('opened from a copy on disk, the page says what to do', async () => {
  const page = await browser.newPage();
  await page.goto('file://' + path.resolve(site, 'index.html'));
  assert.equal(await page.$eval('#file-page', (e) => e.hidden), false);
  assert.match(await text(page, '#file-page'), /serve its folder/);
  await page.close();
});

// Before the offline test, which finds the image and the seed that this one must leave remembered.
test('the page takes the seeds the tool takes, downloads a long one, and remembers only a game', async () => {
  const downloads = path.join(dir, 'long-downloads');
  const { page } = await openPage(downloads);
  await page.waitForFunction(() => document.getElementById('image-status').textContent.startsWith('Remembered image:'));

  // A control character: refused as the tool refuses it, and not kept for the next visit.
  for (const seed of ['a\tb', 'a\u0000b']) {
    await setSeed(page, seed);
    await page.click('#randomize');
    await page.waitForSelector('#error:not([hidden])');
    assert.match(await text(page, '#error'), /^The seed cannot contain the control character U\+00(09|00)/);
    assert.equal(await page.$eval('#result', (e) => e.hidden), true);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tessaquorbine.settings')).seed);
    assert.doesNotMatch(stored, /[\u0000-\u001f]/);
  }

  // A seed of 300 characters that works downloads, under a name the file system takes.
  const work = makeTempDir();
  const long = Array.from({ length: 20 }, (_, i) => 'long seed '.repeat(30) + i).find((seed) =>
    spawnSync(cli, ['--rom', images.headered, '--seed', seed, '--out', path.join(work, 'o.nes')], { cwd: work }).status === 0);
  assert.ok(long, 'none of the long seeds works');
  await setSeed(page, long);
  await randomize(page);
  const name = await (async () => {
    for (const start = Date.now(); Date.now() - start < 20000; await new Promise((r) => setTimeout(r, 100))) {
      const done = existsSync(downloads) && readdirSync(downloads).find((f) => f.endsWith('.nes'));
      if (done) return done;
    }
    return null;
  })();
  assert.ok(name, 'the game was not downloaded');
  assert.ok(Buffer.byteLength(name) <= 200 && name.startsWith('Tessaquorbine_long seed ') && name.endsWith('_CGIWI.nes'), name);
  assert.equal(sha256(await waitForFile(downloads, name)), sha256(readFileSync(path.join(work, 'o.nes'))));
  rmSync(work, { recursive: true, force: true });
  await setSeed(page, '3');

  // A file that is not the game is refused and leaves the remembered image as it was.
  const noise = path.join(dir, 'noise.nes');
  writeFileSync(noise, Buffer.alloc(131088, 0xbc));
  await (await page.$('#image-file')).uploadFile(noise);
  await page.waitForSelector('#image-error:not([hidden])');
  const refusal = await text(page, '#image-error');
  assert.match(refusal, /^"noise\.nes" is not a Metroid image: .*The image "headered\.nes" stays in use\.$/);
  assert.doesNotMatch(refusal, /\.\./);
  assert.match(await text(page, '#image-status'), /^Remembered image: headered\.nes/);
  assert.ok(await inView(page, '#image-error'), 'the refusal is out of view');
  await page.close();
});

test('once loaded, the page works offline with the remembered image and settings', async () => {
  const downloads = path.join(dir, 'offline-downloads');
  const { page } = await openPage(downloads);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.match(await text(page, '#image-status'), /^Remembered image: headered\.nes/);
  assert.equal(await page.$eval('#seed', (e) => e.value), '3'); // the last seed typed, in local storage
  const seed = [...nativeVerdicts(images.headered, '40', 20, 'CGIWI')].find(([, ok]) => ok)[0];
  await setSeed(page, seed);
  await randomize(page);
  const game = await waitForFile(downloads, `Tessaquorbine_${seed}_CGIWI.nes`);
  assert.equal(sha256(game), sha256(runNative(images.headered, seed, 'CGIWI').image));
  await page.close();
});

// Last: its seed would otherwise be the one the offline test finds remembered.
test('play on the page: the game runs and the live map follows it', async (t) => {
  const { page } = await openPage(path.join(dir, 'play-downloads'));
  await (await page.$('#image-file')).uploadFile(images.headered);
  await page.waitForFunction(() => document.getElementById('image-status').textContent.startsWith('Image:'));
  await setSeed(page, '1');
  await randomize(page);
  await page.click('#play');
  await page.waitForSelector('#play-section:not([hidden]) #screen canvas');
  // Frames are made: the counter of frames a second has run at least once.
  await page.waitForFunction(() => Number(document.getElementById('screen').dataset.fps) > 0, { timeout: 20000 });
  const fps = await page.$eval('#screen', (e) => Number(e.dataset.fps));
  t.diagnostic(`frames a second in this Chromium: ${fps}`);
  assert.equal(await page.$eval('#live-map svg', (svg) => svg.getAttribute('width')), '640');

  // A game made elsewhere: the synthetic program that plays the game's part walks to Norfair.
  const program = path.join(nativeBuild, 'tests/tracker_rom.nes');
  if (existsSync(program)) {
    await (await page.$('#play-file')).uploadFile(program);
    await page.waitForFunction(() => document.getElementById('live-map').dataset.samus === '21,9', { timeout: 20000 });
    assert.match(await text(page, '#play-status'), /world is unknown/);
    assert.match(await text(page, '#live-map-text'), /^Samus is in Norfair at column 21, row 9;/);
    const cells = await page.$$eval('#live-map svg rect[fill="blue"]', (rects) => rects.length);
    assert.equal(cells, 3); // (3, 14), (4, 14) and (20, 9) in Brinstar
    assert.equal(await page.$$eval('#live-map svg [id="samus"]', (e) => e.length), 1);
  }
  await page.close();
});
