// Play on the page: the game runs in jsnes (its browser front: canvas, Web Audio, gamepads, frame
// timing), the connector reads its memory every frame, and the live map beside the screen is the
// core's drawing of the world under fog (the same drawing as Map.svg). Keys work only while the
// screen has the focus, so typing a seed elsewhere never presses a button.
import { createTracker, jsnesReader } from './play-tracker.js';

const $ = (id) => document.getElementById(id);

// The common defaults: arrows, X for A (jump), Z for B (shoot), Enter for Start, Shift for Select.
function keyMap(jsnes) {
  const { Controller } = jsnes;
  const keys = {
    38: [1, Controller.BUTTON_UP, 'Up'],
    40: [1, Controller.BUTTON_DOWN, 'Down'],
    37: [1, Controller.BUTTON_LEFT, 'Left'],
    39: [1, Controller.BUTTON_RIGHT, 'Right'],
    88: [1, Controller.BUTTON_A, 'X'],
    90: [1, Controller.BUTTON_B, 'Z'],
    89: [1, Controller.BUTTON_B, 'Y'], // where Z and Y trade places
    13: [1, Controller.BUTTON_START, 'Enter'],
    16: [1, Controller.BUTTON_SELECT, 'Shift'],
  };
  return keys;
}

export class Play {
  // `tessa` draws the map; `jsnes` is the emulator library (the page's global).
  constructor(tessa, jsnes) {
    this.tessa = tessa;
    this.jsnes = jsnes;
    this.browser = null;
    this.worldMap = '';
    this.lines = [];
    this.frames = 0;
    this.paused = false; // by the user; a hidden tab pauses too, without this
    this.trackerOn = true;
    this.fps = { frames: 0, since: performance.now(), value: 0 };

    $('play-pause').addEventListener('click', () => this.setPaused(!this.paused));
    $('play-reset').addEventListener('click', () => this.reset());
    $('whole-map').addEventListener('change', () => this.drawMap());
    document.addEventListener('visibilitychange', () => this.followVisibility());
    const screen = $('screen');
    screen.addEventListener('keydown', (e) => this.browser?.keyboard.handleKeyDown(e));
    screen.addEventListener('keyup', (e) => this.browser?.keyboard.handleKeyUp(e));
    screen.addEventListener('keypress', (e) => this.browser?.keyboard.handleKeyPress(e));
  }

  // Starts `image` (bytes); `worldMap` is the world's JSON from the run, or '' for a game made elsewhere.
  start(image, worldMap) {
    this.stop();
    this.worldMap = worldMap;
    this.lines = [];
    this.frames = 0;
    this.fps = { frames: 0, since: performance.now(), value: 0 };
    const screen = $('screen');
    this.browser = new this.jsnes.Browser({
      container: screen,
      onError: (e) => {
        $('play-status').textContent = `The game stopped: ${e.message}`;
      },
    });
    // Its own key handling listens to the whole document; ours only to the screen.
    for (const type of ['keydown', 'keyup', 'keypress']) {
      const handler = { keydown: 'handleKeyDown', keyup: 'handleKeyUp', keypress: 'handleKeyPress' }[type];
      document.removeEventListener(type, this.browser.keyboard[handler]);
    }
    this.browser.keyboard.keys = keyMap(this.jsnes);
    const nes = this.browser.nes;
    const tracker = createTracker(jsnesReader(nes));
    const frame = nes.frame.bind(nes);
    nes.frame = () => {
      frame();
      this.frames += 1;
      this.countFps();
      if (!this.trackerOn) return;
      const line = tracker.frame();
      if (line) {
        this.lines.push(line);
        this.drawMap();
      }
    };
    this.browser.loadROM(image);
    this.paused = false;
    $('play-section').hidden = false;
    $('play-pause').textContent = 'Pause';
    $('play-status').textContent = worldMap ? '' : 'This game was not made on this page, so its world is unknown: ' +
      'the map shows the screens you enter.';
    this.drawMap();
    screen.focus();
  }

  stop() {
    this.browser?.destroy();
    this.browser = null;
  }

  reset() {
    if (!this.browser) return;
    this.browser.nes.reset();
    $('screen').focus();
  }

  setPaused(paused) {
    this.paused = paused;
    $('play-pause').textContent = paused ? 'Resume' : 'Pause';
    this.followVisibility();
    if (!paused) $('screen').focus();
  }

  followVisibility() {
    if (!this.browser) return;
    if (this.paused || document.hidden) this.browser.stop();
    else this.browser.start();
  }

  countFps() {
    this.fps.frames += 1;
    const now = performance.now();
    if (now - this.fps.since < 1000) return;
    this.fps.value = (this.fps.frames * 1000) / (now - this.fps.since);
    this.fps.frames = 0;
    this.fps.since = now;
    $('screen').dataset.fps = this.fps.value.toFixed(1);
  }

  drawMap() {
    const whole = $('whole-map').checked;
    const svgText = this.tessa.core.liveMap(this.worldMap, this.lines.join('\n'), whole);
    const svg = new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
    const map = $('live-map');
    map.replaceChildren(document.importNode(svg, true));
    const last = this.lines.length ? JSON.parse(this.lines[this.lines.length - 1]) : null;
    map.dataset.samus = last ? `${last.x},${last.y}` : '';
    $('live-map-text').textContent = last
      ? `Samus is in ${last.area} at column ${last.x}, row ${last.y}; ${last.tanks} Energy Tanks, ` +
        `${last.missiles} Missiles${last.gear.length ? ', ' + last.gear.join(', ') : ''}; ` +
        `${last.taken.length} spots taken.`
      : 'Samus has not been seen yet.';
  }
}
