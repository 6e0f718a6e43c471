// The page in a real browser: headless Chromium (the system's own, no download) loads it from a
// local static server, takes the synthetic image through the file picker, randomizes, and the
// downloaded game must be the native tool's byte for byte. Then again offline, from the cache.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  launchChromium, makeTempDir, nativeBuild, nativeVerdicts, runNative, serve, site, writeSyntheticImages,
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
  assert.equal(await page.$eval('#map-section', (e) => e.hidden), false);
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
