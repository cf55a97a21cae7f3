// The game's sounds through Web Audio. Files come from the game's file system (FS); the browser
// decodes them. The context starts on the first gesture, as browsers require.
"use strict";
const TwinestepAudio = (() => {
  let context = null;
  const buffers = new Map(); // path -> Promise of an AudioBuffer (null when undecodable)
  const playing = new Map(); // id -> { source, path, loop, pitch, pan, gain }
  let paused = false;
  const counts = { played: 0, started: 0, finished: 0, undecodable: 0 };

  function ensureContext() {
    if (!context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      context = new Context();
    }
    return context;
  }
  for (const name of ["pointerdown", "touchstart", "keydown"]) {
    window.addEventListener(name, () => {
      const ctx = ensureContext();
      if (ctx && ctx.state === "suspended" && !paused) ctx.resume();
    }, { capture: true });
  }

  function bufferFor(path) {
    if (!buffers.has(path)) {
      const ctx = ensureContext();
      let promise = Promise.resolve(null);
      if (ctx) {
        try {
          const bytes = Module.FS.readFile(path);
          promise = ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
            .catch((error) => {
              counts.undecodable++;
              console.log(`audio: cannot decode "${path}": ${error}`);
              return null;
            });
        } catch (error) {
          console.log(`audio: cannot read "${path}": ${error}`);
        }
      }
      buffers.set(path, promise);
    }
    return buffers.get(path);
  }

  function start(id, entry, buffer) {
    const ctx = context;
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = entry.loop;
    source.playbackRate.value = entry.pitch;
    const gain = ctx.createGain();
    gain.gain.value = entry.gain;
    let node = source.connect(gain);
    if (ctx.createStereoPanner) {
      const panner = ctx.createStereoPanner();
      panner.pan.value = entry.pan;
      node = node.connect(panner);
    }
    node.connect(ctx.destination);
    source.onended = () => {
      counts.finished++;
      if (playing.get(id) === entry) playing.delete(id);
    };
    entry.source = source;
    source.start();
    counts.started++;
  }

  return {
    preload(path) {
      bufferFor(path);
    },
    play(id, path, loop, pitch, pan, gain) {
      const entry = { source: null, loop, pitch, pan, gain };
      playing.set(id, entry);
      counts.played++;
      bufferFor(path).then((buffer) => {
        // Stopped (or all stopped) before the sound was decoded.
        if (!buffer || playing.get(id) !== entry) return;
        start(id, entry, buffer);
      });
    },
    pauseAll() {
      paused = true;
      if (context) context.suspend();
    },
    resumeAll() {
      paused = false;
      if (context) context.resume();
    },
    // Sounds asked for, started, played to their end or stopped, and files that did not decode.
    counts() {
      return { ...counts };
    },
    stopAll() {
      for (const entry of playing.values()) if (entry.source) entry.source.stop();
      playing.clear();
    },
  };
})();
