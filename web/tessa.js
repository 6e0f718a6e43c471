// The generator's core in the page (and in Node, for the tests). Loads the WebAssembly module and,
// before each call, computes with Web Crypto every digest the call needs and hands it in: the core
// has no hash code of its own here. Nothing leaves the machine.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

async function digest(algorithm, bytes) {
  // Web Crypto exists only in a secure context (https, localhost); a page opened over plain http
  // from another host computes the same digests with @noble/hashes (audited, from the lockfile).
  if (globalThis.crypto?.subtle) return new Uint8Array(await crypto.subtle.digest(algorithm, bytes));
  const hashes = await nobleHashes();
  return hashes[algorithm](bytes);
}

let nobleLoaded = null;
function nobleHashes() {
  nobleLoaded ??= Promise.all([import('./noble-hashes/sha2.js'), import('./noble-hashes/legacy.js')]).then(
    ([sha2, legacy]) => ({ 'SHA-1': legacy.sha1, 'SHA-256': sha2.sha256, 'SHA-512': sha2.sha512 }));
  return nobleLoaded;
}

// Seeds go to the core as UTF-8; a lone surrogate would not survive the trip, so it becomes
// U+FFFD on both sides alike.
function wellFormed(text) {
  return decoder.decode(encoder.encode(text));
}

export class Tessa {
  // `createCore` is the module factory of tessaquorbine-core.js.
  static async load(createCore, moduleOptions = {}) {
    const core = await createCore(moduleOptions);
    // A run's random source is seeded once with the empty text before its own seed.
    const empty = new Uint8Array();
    return new Tessa(core, ['SHA-512', empty, await digest('SHA-512', empty)]);
  }

  constructor(core, emptySeedDigest) {
    this.core = core;
    this.emptySeedDigest = emptySeedDigest;
    this.imageDigests = new WeakMap();
    this.version = core.version();
    this.optionTable = JSON.parse(core.optionTable());
  }

  setPatchFile(name, bytes) {
    this.core.setPatchFile(name, bytes);
  }

  async seedDigest(seed) {
    const bytes = encoder.encode(seed);
    return ['SHA-512', bytes, await digest('SHA-512', bytes)];
  }

  // Once for each image: the page runs many seeds on the same one. (Callers never change an image's
  // bytes in place; a new file is a new array.)
  async imageDigest(image) {
    let known = this.imageDigests.get(image);
    if (!known) {
      const body = image.subarray(this.core.imageBodyOffset(image));
      known = ['SHA-1', body, await digest('SHA-1', body)];
      this.imageDigests.set(image, known);
    }
    return known;
  }

  // Calls the core with these digests handed in. A digest the core asks for that exists only
  // inside the call (the finished game's, for its check code) comes back as `needDigest`: it is
  // computed and the call made again with it, a few times at most.
  async withDigests(digests, call) {
    digests = [this.emptySeedDigest, ...digests];
    for (let round = 0; ; ++round) {
      this.core.forgetDigests();
      for (const [algorithm, input, value] of digests) this.core.handDigest(algorithm, input, value);
      let result;
      try {
        result = call();
      } finally {
        this.core.forgetDigests();
      }
      if (!result?.needDigest || round >= 4) return result;
      digests.push([result.needDigest, result.needInput, await digest(result.needDigest, result.needInput)]);
    }
  }

  // { ok, error?, warning? }: whether the file can be the game image, and whether it is the known dump.
  async inspectImage(image) {
    const digests = [await this.imageDigest(image)];
    return this.withDigests(digests, () => this.core.inspectImage(image));
  }

  // One whole run. { ok, error?, badSeed?, image, fileName, checkCode, mapSvg and spoilerJson (null
  // without a map), messages }. The check code is not among the messages: the page shows it once.
  async run(image, seed, flags) {
    seed = wellFormed(seed);
    const digests = [await this.seedDigest(seed), await this.imageDigest(image)];
    return this.withDigests(digests, () => this.core.run(image, seed, flags));
  }

  // A race game with this secret seed (one try): as `run`, plus `patch`, the IPS patch from `image`.
  async raceWith(image, secret, flags) {
    const digests = [await this.seedDigest(secret), await this.imageDigest(image)];
    return this.withDigests(digests, () => this.core.race(image, secret, flags));
  }

  // A race game as the tool's --race makes one: a fresh secret of 128 bits from the browser's
  // entropy, another after a bad seed. The secret is never returned, shown or stored.
  async race(image, flags) {
    const tries = this.core.raceTries();
    for (let i = 1; ; ++i) {
      const bytes = crypto.getRandomValues(new Uint8Array(16));
      const secret = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
      const result = await this.raceWith(image, secret, flags);
      if (result.ok || !result.badSeed || i >= tries) return result;
    }
  }

  // A shared race patch applied to the player's own image: { ok, error?, image, checkCode }.
  async applyPatch(patch, patchName, image) {
    return this.withDigests([await this.imageDigest(image)], () => this.core.applyPatch(patch, patchName, image));
  }

  // The tool's warnings for a seed with white space at an end or inside, each as it prints it.
  seedWarnings(seed) {
    return this.core.seedWarnings(wellFormed(seed));
  }

  // { ok, error?, badSeed? } for a run in memory with this seed and these flags.
  async seedWorks(image, seed, flags) {
    seed = wellFormed(seed);
    // The image's digest too: a run on the known dump also judges the world on its rooms.
    const digests = [await this.seedDigest(seed), await this.imageDigest(image)];
    return this.withDigests(digests, () => this.core.seedWorks(image, seed, flags));
  }

  // Whole-number seeds as the core reads them: digits only, no leading zero ("007" is a text).
  isWholeNumberSeed(seed) {
    return this.core.isWholeNumberSeed(seed);
  }

  // The tool's refusal of this seed text (a control character), or '' when it takes it.
  seedProblem(seed) {
    return this.core.seedProblem(wellFormed(seed));
  }

  // The first whole number above `seed` that gives a game, tried up to `limit` numbers on; null
  // when none does, or when the failure is not the seed's.
  async nextWorkingSeed(image, seed, flags, limit = 1000) {
    for (let i = 0; i < limit; ++i) {
      seed = this.core.nextWholeNumber(seed);
      if (!this.isWholeNumberSeed(seed)) return null; // past the last whole number
      const result = await this.seedWorks(image, seed, flags);
      if (result.ok) return seed;
      if (!result.badSeed) return null;
    }
    return null;
  }

  // For a seed that failed: the next whole number that works after a whole-number seed, a fresh
  // working seed after any other text (as the tool and the window suggest); null when none is found.
  async suggestSeed(image, failedSeed, flags) {
    if (this.isWholeNumberSeed(failedSeed)) return this.nextWorkingSeed(image, failedSeed, flags);
    return this.generateSeed(image, flags).catch(() => null);
  }

  // A fresh random 32-bit seed that gives a game with these flags.
  async generateSeed(image, flags, limit = 1000) {
    for (let i = 0; i < limit; ++i) {
      const seed = String(crypto.getRandomValues(new Uint32Array(1))[0]);
      const result = await this.seedWorks(image, seed, flags);
      if (result.ok) return seed;
      if (!result.badSeed) throw new Error(result.error);
    }
    throw new Error('No working seed found in ' + limit + ' tries');
  }

  optionsOfFlags(flags) {
    return JSON.parse(this.core.optionsOfFlags(flags));
  }

  // The warning for a flag string this program would not write, read over `options`; '' for none.
  flagStringWarning(flags, options) {
    return this.core.flagStringWarning(flags, JSON.stringify(options));
  }

  flagsOfOptions(options) {
    return this.core.flagsOfOptions(JSON.stringify(options));
  }
}

