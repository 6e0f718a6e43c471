// Shared by the web tests: where the builds are, the synthetic images, and the native tool.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The native build (tools/build.sh) and the web build (tools/build-web.sh); either may be elsewhere.
export const nativeBuild = process.env.TESSA_BUILD_DIR ?? path.join(root, 'build');
export const site = process.env.TESSA_WEB_SITE ?? path.join(root, 'build-web/site');
export const cli = path.join(nativeBuild, 'cli/tessaquorbine-cli');

export function makeTempDir() {
  return mkdtempSync(path.join(tmpdir(), 'tessa-web-test-'));
}

// The test suites' synthetic image, written by the native helper, with or without its header.
export function writeSyntheticImages(dir) {
  const writer = path.join(nativeBuild, 'tests/write_synthetic_rom');
  const images = { headered: path.join(dir, 'headered.nes'), headerless: path.join(dir, 'headerless.nes') };
  execFileSync(writer, [images.headered]);
  execFileSync(writer, [images.headerless, '--no-header']);
  return images;
}

export function patchFiles() {
  const folder = path.join(root, 'data/patches');
  return readdirSync(folder).filter((f) => f.endsWith('.ips')).map((f) => [f, readFileSync(path.join(folder, f))]);
}

export async function loadTessa() {
  const { Tessa } = await import(path.join(site, 'tessa.js'));
  const createCore = createRequire(import.meta.url)(path.join(site, 'tessaquorbine-core.js'));
  // This Emscripten would fetch() the module by path under Node; hand it the bytes instead.
  const tessa = await Tessa.load(createCore, { wasmBinary: readFileSync(path.join(site, 'tessaquorbine-core.wasm')) });
  for (const [name, bytes] of patchFiles()) tessa.setPatchFile(name, bytes);
  return tessa;
}

// The native tool in a fresh folder of its own with the shipped data files beside it.
function inWorkDir(use) {
  const dir = makeTempDir();
  try {
    symlinkSync(path.join(root, 'data'), path.join(dir, 'data'));
    return use(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// One run: what the tool printed and what it wrote.
export function runNative(image, seed, flags) {
  return inWorkDir((dir) => {
    const run = spawnSync(cli, ['--rom', image, '--seed', seed, '--flags', flags], { cwd: dir, encoding: 'utf8' });
    const saved = /^Randomization successful! Saving as (.*)$/m.exec(run.stdout)?.[1];
    const read = (name) => { try { return readFileSync(path.join(dir, name)); } catch { return null; } };
    return {
      status: run.status,
      stdout: run.stdout,
      stderr: run.stderr,
      fileName: saved,
      image: saved ? read(saved) : null,
      mapSvg: read('Map.svg')?.toString('utf8') ?? null,
      spoilerJson: read('Spoiler.json')?.toString('utf8') ?? null,
      checkCode: /^Check code: (.*)$/m.exec(run.stdout)?.[1],
    };
  });
}

// The native race game from a given secret (the tool draws its own): its files by name, and the
// game's name and check code.
export function nativeRace(image, secret, flags) {
  const dir = makeTempDir();
  try {
    const out = execFileSync(path.join(nativeBuild, 'tests/race_reference'), ['race', image, secret, flags, dir],
                             { encoding: 'utf8', cwd: root }); // the patch files under data/
    const [fileName, checkCode] = out.trim().split('\n');
    const read = (name) => { try { return readFileSync(path.join(dir, name)); } catch { return null; } };
    return {
      fileName, checkCode, image: read(fileName), patch: read(fileName.replace(/\.nes$/, '.ips')),
      mapSvg: read('Map.svg')?.toString('utf8') ?? null, spoilerJson: read('Spoiler.json')?.toString('utf8') ?? null,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A shared patch applied natively to the synthetic image, taken for the clean dump.
export function nativeApply(patchFile, image) {
  const dir = makeTempDir();
  try {
    const out = path.join(dir, 'game.nes');
    const code = execFileSync(path.join(nativeBuild, 'tests/race_reference'), ['apply', patchFile, image, out],
                              { encoding: 'utf8' }).trim();
    return { image: readFileSync(out), checkCode: code };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A batch check of `count` seeds from `firstSeed`: seed to its verdict, true for a game.
export function nativeVerdicts(image, firstSeed, count, flags) {
  return inWorkDir((dir) => {
    const args = ['--rom', image, '--seed', firstSeed, '--count', String(count), '--check', '--flags', flags];
    const report = spawnSync(cli, args, { cwd: dir, encoding: 'utf8' }).stdout;
    const verdicts = new Map();
    for (const line of report.split('\n')) {
      const [seed, verdict] = line.split('\t');
      if (verdict === 'OK' || verdict === 'FAIL') verdicts.set(seed, verdict === 'OK');
    }
    return verdicts;
  });
}

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.wasm': 'application/wasm', '.png': 'image/png',
};

// A static server for the page's folder on a free local port.
export function serve(folder) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The system's Chromium, headless, with a fresh profile and no network use of its own.
export async function launchChromium(profile) {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}
