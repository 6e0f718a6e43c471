// The page: binds the controls to the core (tessa.js) and keeps the settings in local storage and,
// when asked, the game image in IndexedDB. Nothing is sent anywhere.
import { Play } from './play.js';
import { Tessa } from './tessa.js';

const $ = (id) => document.getElementById(id);
const settingsKey = 'tessaquorbine.settings';

const state = {
  tessa: null,
  image: null, // { name, bytes }
  options: {},
  urls: [], // object URLs of the shown result's downloads, released with it
  patch: null, // { name, bytes } of the shared patch to apply
  play: null,
  lastGame: null, // { image, worldMap } of the last run, for Play
};

// ---- settings and the remembered image ----

function loadSettings() {
  try {
    return JSON.parse(localStorage.getItem(settingsKey)) || {};
  } catch {
    return {};
  }
}

function saveSettings() {
  // A seed the tool would refuse is not kept either.
  const seed = state.tessa && state.tessa.seedProblem($('seed').value) ? loadSettings().seed : $('seed').value;
  const settings = { seed, flags: $('flags').value, rememberImage: $('remember-image').checked };
  try {
    localStorage.setItem(settingsKey, JSON.stringify(settings));
  } catch {
    // Storage may be off (private windows); the page still works, it only forgets.
  }
}

function imageStore(mode, use) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('tessaquorbine', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('images');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction('images', mode);
      const request = use(transaction.objectStore('images'));
      transaction.oncomplete = () => { db.close(); resolve(request && request.result); };
      transaction.onerror = () => { db.close(); reject(transaction.error); };
    };
  });
}

const rememberImage = (image) => imageStore('readwrite', (s) => s.put(image, 'original'));
const forgetImage = () => imageStore('readwrite', (s) => s.delete('original'));
const recallImage = () => imageStore('readonly', (s) => s.get('original'));

// ---- messages ----

function showError(text, where = 'error') {
  $(where).textContent = text;
  $(where).hidden = !text;
}

// A message's own closing full stop, so that a sentence around it does not end in two.
const sentence = (text) => text.replace(/\.+$/, '');

function showSuggestion(seed) {
  $('suggested-seed').textContent = seed || '';
  $('suggestion').hidden = !seed;
}

function showMessages(messages) {
  const list = $('messages');
  list.replaceChildren();
  for (const text of messages) {
    const item = document.createElement('li');
    item.textContent = text;
    if (text.startsWith('Warning:')) item.className = 'warning';
    list.append(item);
  }
}

// Everything of the last result goes, its map too: a failed run never leaves the one before shown.
function clearResult() {
  showError('');
  showSuggestion('');
  $('result').hidden = true;
  $('spoiler').open = false;
  $('spoiler').hidden = true;
  $('map').replaceChildren();
  for (const url of state.urls) URL.revokeObjectURL(url);
  state.urls = [];
  state.lastGame = null;
}

// ---- the image ----

// A file that cannot be the game is refused at once, and an image chosen before stays in use.
async function useImage(name, bytes, fromMemory = false) {
  showError('', 'image-error');
  const inspection = await state.tessa.inspectImage(bytes);
  if (!inspection.ok) {
    // The core's reason says what to choose instead.
    showError(`"${name}" is not a Metroid image: ${sentence(inspection.error)}.` +
              (state.image ? ` The image "${state.image.name}" stays in use.` : ''), 'image-error');
    $('image-error').scrollIntoView({ block: 'nearest' });
    updateRunButton();
    return;
  }
  clearResult();
  state.image = { name, bytes };
  $('image-status').textContent = `${fromMemory ? 'Remembered image' : 'Image'}: ${name}` +
    (inspection.warning ? ` (${inspection.warning})` : '');
  if ($('remember-image').checked && !fromMemory) {
    await rememberImage({ name, bytes }).catch(() => showError('The image could not be remembered in this browser.', 'image-error'));
  }
  updateRunButton();
}

async function readFile(file) {
  if (!file) return;
  try {
    await useImage(file.name, new Uint8Array(await file.arrayBuffer()));
  } catch (e) {
    showError(`"${file.name}" could not be read: ${sentence(e.message)}.`, 'image-error');
  }
}

function updateRunButton() {
  $('randomize').disabled = !state.tessa;
  $('race').disabled = !state.tessa;
  $('apply-patch').disabled = !state.tessa || !state.patch;
}

// ---- options and flag string, kept in step ----

function buildOptions() {
  const box = $('options');
  for (const row of state.tessa.optionTable) {
    const label = document.createElement('label');
    label.append(row.label);
    label.title = row.explanation;
    let control;
    if (row.choices.length === 0) {
      control = document.createElement('input');
      control.type = 'checkbox';
    } else {
      control = document.createElement('select');
      for (const choice of row.choices) control.append(new Option(choice, choice));
    }
    control.dataset.option = row.name;
    control.addEventListener('change', optionsChanged);
    label.append(control);
    box.append(label);
  }
}

function showOptions(options) {
  state.options = options;
  for (const control of $('options').querySelectorAll('[data-option]')) {
    const value = options[control.dataset.option];
    if (control.type === 'checkbox') control.checked = value === true;
    else control.value = value;
  }
}

function optionsChanged() {
  const options = {};
  for (const control of $('options').querySelectorAll('[data-option]')) {
    options[control.dataset.option] = control.type === 'checkbox' ? control.checked : control.value;
  }
  state.options = options;
  $('flags').value = state.tessa.flagsOfOptions(options);
  showFlagsWarning('', $('flags').value);
  saveSettings();
}

function flagsTyped() {
  const typed = $('flags').value;
  showFlagsWarning(state.tessa.flagStringWarning(typed, state.options ?? {}), typed);
  showOptions(state.tessa.optionsOfFlags(typed));
  saveSettings();
}

// Shown until the entry changes; the entry giving way to the string it was read as is no change.
function showFlagsWarning(warning, typed) {
  const shown = $('flags-warning');
  if (warning) {
    shown.textContent = warning;
    shown.hidden = false;
    state.flagsWarned = [typed, state.tessa.flagsOfOptions(state.tessa.optionsOfFlags(typed))];
  } else if (!(state.flagsWarned ?? []).includes(typed)) {
    shown.hidden = true;
    shown.textContent = '';
    state.flagsWarned = [];
  }
}

// The flag string as the core writes it back, the form the file name and the shared text use.
function flags() {
  return state.tessa.flagsOfOptions(state.options);
}

// ---- seeds ----

async function generate() {
  clearResult();
  if (!state.image) {
    showError('Choose the game image first: Generate tries each seed on it and offers only seeds that work.');
    return;
  }
  $('generate').disabled = true;
  try {
    $('seed').value = await state.tessa.generateSeed(state.image.bytes, flags());
    saveSettings();
  } catch (e) {
    showError(e.message);
  } finally {
    $('generate').disabled = false;
  }
}

// ---- the run ----

// Browsers cancel a download whose name is longer than the file system takes (255 bytes): a long
// seed is cut in the middle of the name, keeping its start and the flags; the game holds it whole.
function downloadName(name, most = 200) {
  const bytes = (text) => new TextEncoder().encode(text).length;
  if (bytes(name) <= most) return name;
  const chars = [...name];
  const tail = chars.slice(-24).join('');
  let head = '';
  for (const c of chars) {
    if (bytes(head + c + '…' + tail) > most) break;
    head += c;
  }
  return head + '…' + tail;
}

// An object URL for a download link, released with the result it belongs to.
function linkTo(id, bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  state.urls.push(url);
  $(id).href = url;
  $(id).download = downloadName(name);
  $(id).hidden = false;
}

// The download of the game starts by itself; the link stays for another copy.
function downloadGame(bytes, name) {
  linkTo('download-game', bytes, name, 'application/octet-stream');
  $('download-game').click();
}

const renamed = (fileName, extension) => fileName.replace(/\.nes$/i, '') + extension;

async function dataUri(url) {
  const blob = await (await fetch(url)).blob();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(blob);
  });
}

// The map as one file that stands on its own: its pictures inlined, and a viewBox so that it scales
// to any screen. Map.svg as the tool writes it refers to the pictures beside it instead.
async function selfContainedSvg(svgText) {
  const svg = new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
  const xlink = 'http://www.w3.org/1999/xlink';
  const pictures = new Map();
  for (const image of svg.querySelectorAll('image')) {
    const href = image.getAttributeNS(xlink, 'href') ?? image.getAttribute('href');
    if (!href || /^data:/.test(href)) continue;
    if (!pictures.has(href)) pictures.set(href, await dataUri(href.split('/').map(encodeURIComponent).join('/')));
    if (image.hasAttributeNS(xlink, 'href')) image.setAttributeNS(xlink, 'xlink:href', pictures.get(href));
    else image.setAttribute('href', pictures.get(href));
  }
  addViewBox(svg);
  return new XMLSerializer().serializeToString(svg);
}

// A viewBox from the drawing's own size, so that it scales to the space it is given.
function addViewBox(svg) {
  if (svg.hasAttribute('viewBox')) return;
  const width = parseFloat(svg.getAttribute('width')), height = parseFloat(svg.getAttribute('height'));
  if (width > 0 && height > 0) svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
}

// The pictures the map draws, by name, beside it.
function showLegend() {
  const list = $('legend');
  if (list.childElementCount) return;
  for (const file of state.pictures) {
    const item = document.createElement('li');
    const picture = document.createElement('img');
    picture.src = file.split('/').map(encodeURIComponent).join('/');
    picture.alt = '';
    item.append(picture, file.replace(/^.*\//, '').replace(/\.png$/, ''));
    list.append(item);
  }
}

// The spoiler, collapsed behind "Show spoiler": the map drawn in the page, its self-contained
// download and the spoiler log, all named after the game.
async function showSpoiler(result) {
  $('spoiler').hidden = result.mapSvg === null;
  if (result.mapSvg === null) return;
  // Parsed into the page, so its pictures (data/spoilermap/…) load from beside the page.
  const svg = new DOMParser().parseFromString(result.mapSvg, 'image/svg+xml').documentElement;
  addViewBox(svg);
  $('map').replaceChildren(document.importNode(svg, true));
  showLegend();
  if (result.spoilerJson !== null) {
    linkTo('download-json', result.spoilerJson, renamed(result.fileName, '.json'), 'application/json');
  }
  $('download-map').removeAttribute('href');
  linkTo('download-map', await selfContainedSvg(result.mapSvg), renamed(result.fileName, '.svg'), 'image/svg+xml');
}

// What a finished game shows, for a run and a race alike.
async function showResult(result) {
  downloadGame(result.image, result.fileName);
  showMessages(result.messages);
  $('check-code').textContent = result.checkCode;
  $('result').hidden = false;
  state.lastGame = { image: result.image, worldMap: result.worldMap };
  // In view at once: the map's download, made after, must not scroll the page later.
  const links = showSpoiler(result);
  $('result').scrollIntoView({ block: 'nearest' });
  await links;
}

// The checks both a run and a race make before any work; false when one refused.
function readyToRun() {
  clearResult();
  showMessages([]);
  if (!state.image) {
    showError('No game image chosen: choose your Metroid (NES) .nes file above, or drop it on the page.');
    return false;
  }
  return true;
}

async function randomize() {
  if (!readyToRun()) return;
  const seed = $('seed').value;
  if (seed === '') {
    showError('The seed is empty: type one, or press Generate for a seed that works.');
    return;
  }
  const problem = state.tessa.seedProblem(seed);
  if (problem) {
    showError(problem);
    return;
  }
  $('randomize').disabled = true;
  try {
    const result = await state.tessa.run(state.image.bytes, seed, $('flags').value);
    if (!result.ok) {
      showError(result.badSeed
        ? `Seed "${seed}" gives no game with these options. ${result.error}`
        : result.error);
      if (result.badSeed) showSuggestion(await state.tessa.suggestSeed(state.image.bytes, seed, $('flags').value));
      return;
    }
    $('share-row').hidden = false;
    $('share-text').value = `${state.tessa.version} ${seed} ${flags()}`;
    $('download-patch').hidden = true;
    result.messages = [...state.tessa.seedWarnings(seed), ...result.messages];
    await showResult(result);
  } finally {
    $('randomize').disabled = false;
  }
}

// A race game: a secret seed nobody sees, the game and the patch to hand out; the spoiler only
// behind "Show spoiler". Nothing on the page or in a name carries the seed.
async function race() {
  if (!readyToRun()) return;
  $('race').disabled = true;
  try {
    const result = await state.tessa.race(state.image.bytes, $('flags').value);
    if (!result.ok) {
      showError(result.error);
      return;
    }
    $('share-row').hidden = true;
    linkTo('download-patch', result.patch, renamed(result.fileName, '.ips'), 'application/octet-stream');
    await showResult(result);
  } finally {
    $('race').disabled = false;
  }
}

// ---- a shared race patch on the player's own image ----

async function choosePatch() {
  const file = $('patch-file').files[0];
  if (!file) return;
  state.patch = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  $('patch-status').textContent = `Patch: ${file.name}`;
  updateRunButton();
}

async function applyPatch() {
  showError('', 'apply-error');
  $('apply-result').hidden = true;
  if (!state.image) {
    showError('No game image chosen: choose your own clean Metroid (NES) image above first.', 'apply-error');
    return;
  }
  const result = await state.tessa.applyPatch(state.patch.bytes, state.patch.name, state.image.bytes);
  if (!result.ok) {
    showError(result.error, 'apply-error');
    return;
  }
  $('apply-check-code').textContent = result.checkCode;
  const url = URL.createObjectURL(new Blob([result.image], { type: 'application/octet-stream' }));
  if ($('download-applied').href.startsWith('blob:')) URL.revokeObjectURL($('download-applied').href);
  $('download-applied').href = url;
  $('download-applied').download = downloadName(renamed(state.patch.name.replace(/\.ips$/i, ''), '.nes'));
  $('apply-result').hidden = false;
  $('download-applied').click();
}

function showSeedWarnings() {
  const list = $('seed-warnings');
  list.replaceChildren();
  for (const text of state.tessa.seedWarnings($('seed').value)) {
    const item = document.createElement('li');
    item.textContent = text;
    list.append(item);
  }
}

async function copyShare() {
  const text = $('share-text').value;
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    $('share-text').select();
    document.execCommand('copy');
  }
  $('copy-share').textContent = 'Copied';
  setTimeout(() => ($('copy-share').textContent = 'Copy'), 1500);
}

// ---- share links: the page's address with #seed=…&flags=… ----

// Only fills the two fields, as typing would: the seed meets the core's own seed rule when it runs.
function applyShareLink() {
  const params = new URLSearchParams(location.hash.slice(1));
  if (!params.has('seed') && !params.has('flags')) return;
  if (params.has('seed')) {
    $('seed').value = params.get('seed');
    showSeedWarnings();
  }
  if (params.has('flags')) {
    $('flags').value = params.get('flags');
    flagsTyped();
  }
  saveSettings();
}

function shareLink() {
  const url = new URL(location.href);
  url.hash = 'seed=' + encodeURIComponent($('seed').value) + '&flags=' + encodeURIComponent(flags());
  return url.href;
}

async function copyLink() {
  const link = shareLink();
  try {
    await navigator.clipboard.writeText(link);
    $('copy-link').textContent = 'Copied';
  } catch {
    $('copy-link').textContent = 'Copy failed';
  }
  setTimeout(() => ($('copy-link').textContent = 'Copy link'), 1500);
}

// ---- start-up ----

async function start() {
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service-worker.js').catch(() => {});
  state.tessa = await Tessa.load(globalThis.createTessaCore);
  const files = await (await fetch('files.json')).json();
  for (const file of files.filter((f) => f.startsWith('data/patches/'))) {
    const response = await fetch(file.split('/').map(encodeURIComponent).join('/'));
    state.tessa.setPatchFile(file.slice('data/patches/'.length), new Uint8Array(await response.arrayBuffer()));
  }
  state.pictures = files.filter((f) => f.startsWith('data/spoilermap/') && f.endsWith('.png'));
  $('version').textContent = state.tessa.version;
  buildOptions();

  const settings = loadSettings();
  $('seed').value = settings.seed && !state.tessa.seedProblem(settings.seed) ? settings.seed : '';
  $('remember-image').checked = settings.rememberImage === true;
  $('flags').value = settings.flags ?? state.tessa.flagsOfOptions({});
  flagsTyped();
  applyShareLink();
  window.addEventListener('hashchange', applyShareLink);

  $('image-file').addEventListener('change', () => readFile($('image-file').files[0]));
  const zone = document.body;
  zone.addEventListener('dragover', (e) => { e.preventDefault(); $('drop-zone').classList.add('over'); });
  zone.addEventListener('dragleave', () => $('drop-zone').classList.remove('over'));
  zone.addEventListener('drop', (e) => {
    e.preventDefault();
    $('drop-zone').classList.remove('over');
    readFile(e.dataTransfer.files[0]);
  });
  $('remember-image').addEventListener('change', async () => {
    saveSettings();
    if (!$('remember-image').checked) await forgetImage().catch(() => {});
    else if (state.image) await rememberImage(state.image).catch(() => {});
  });
  $('seed').addEventListener('input', () => { saveSettings(); showSeedWarnings(); });
  $('seed').addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !$('randomize').disabled) randomize();
  });
  $('flags').addEventListener('input', flagsTyped);
  $('flags').addEventListener('change', () => { $('flags').value = flags(); saveSettings(); });
  $('generate').addEventListener('click', generate);
  $('randomize').addEventListener('click', randomize);
  $('race').addEventListener('click', race);
  $('patch-file').addEventListener('change', choosePatch);
  $('apply-patch').addEventListener('click', applyPatch);
  $('copy-share').addEventListener('click', copyShare);
  $('copy-link').addEventListener('click', copyLink);
  state.play = new Play(state.tessa, globalThis.jsnes);
  $('play').addEventListener('click', () => state.lastGame && state.play.start(state.lastGame.image, state.lastGame.worldMap));
  $('play-file').addEventListener('change', async () => {
    const file = $('play-file').files[0];
    if (file) state.play.start(new Uint8Array(await file.arrayBuffer()), '');
  });
  $('use-suggestion').addEventListener('click', () => {
    $('seed').value = $('suggested-seed').textContent;
    saveSettings();
    randomize();
  });

  if (settings.rememberImage) {
    const remembered = await recallImage().catch(() => null);
    if (remembered) await useImage(remembered.name, remembered.bytes, true);
  }
  showSeedWarnings();
  updateRunButton();
  document.documentElement.dataset.ready = 'true';
}

start().catch((e) => showError('The page could not start: ' + e.message));
