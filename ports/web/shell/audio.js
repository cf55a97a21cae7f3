// The game's sounds through Web Audio. Files come from the game's file system (FS); the browser
// decodes them. The context starts on the first gesture, as browsers require, and is never
// suspended by the game: pausing holds the sounds that are playing (as the desktop's mixer
// pauses its channels), and sounds asked for afterwards play as usual.
"use strict";
const TwinestepAudio = (() => {
  let context = null;
  const buffers = new Map(); // path -> Promise of an AudioBuffer (null when undecodable)
  // id -> { source, buffer, loop, pitch, pan, gain, startedAt, offset, held }
  const playing = new Map();
  const counts = { played: 0, started: 0, finished: 0, undecodable: 0, held: 0, pauses: 0 };

  function ensureContext() {
    if (!context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      context = new Context();
    }
    return context;
  }
  // Only these carry the user's activation; on a touch screen that is the lift, not the press.
  for (const name of ["pointerup", "touchend", "click", "keydown"]) {
    window.addEventListener(name, () => {
      const ctx = ensureContext();
      if (ctx && ctx.state !== "running" && ctx.state !== "closed") ctx.resume().catch(() => {});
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

  // Starts `entry` from its offset into the buffer (seconds of the buffer).
  function start(id, entry) {
    const ctx = context;
    const source = ctx.createBufferSource();
    source.buffer = entry.buffer;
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
      if (entry.source !== source) return; // held: stopped on purpose
      counts.finished++;
      if (playing.get(id) === entry) playing.delete(id);
    };
    entry.source = source;
    entry.startedAt = ctx.currentTime;
    source.start(0, entry.offset);
    counts.started++;
  }

  // Stops `entry`'s source and keeps where in the buffer it was; false when it had ended.
  function hold(entry) {
    entry.held = true;
    counts.held++;
    if (!entry.source) return true;
    const source = entry.source;
    entry.source = null;
    const duration = entry.buffer.duration;
    let position = entry.offset + (context.currentTime - entry.startedAt) * entry.pitch;
    if (entry.loop) position %= duration;
    source.stop();
    if (position >= duration) return false;
    entry.offset = position;
    return true;
  }

  return {
    preload(path) {
      bufferFor(path);
    },
    play(id, path, loop, pitch, pan, gain) {
      const entry = { source: null, buffer: null, loop, pitch, pan, gain, startedAt: 0, offset: 0, held: false };
      playing.set(id, entry);
      counts.played++;
      bufferFor(path).then((buffer) => {
        // Stopped (or all stopped) before the sound was decoded.
        if (!buffer || playing.get(id) !== entry) return;
        entry.buffer = buffer;
        // Paused before it was decoded: it starts when the sounds resume.
        if (!entry.held) start(id, entry);
      });
    },
    pauseAll() {
      counts.pauses++;
      for (const [id, entry] of playing) {
        if (!entry.held && !hold(entry)) {
          counts.finished++;
          playing.delete(id);
        }
      }
    },
    resumeAll() {
      for (const [id, entry] of playing) {
        if (!entry.held) continue;
        entry.held = false;
        if (entry.buffer) start(id, entry);
      }
    },
    // Sounds asked for, started (again, after a pause), played to their end or stopped, held by
    // a pause, files that did not decode, and the pauses asked for.
    counts() {
      return { ...counts };
    },
    // The context's state and clock, for the page's test.
    clock() {
      return context ? { state: context.state, time: context.currentTime } : { state: "none", time: 0 };
    },
    stopAll() {
      for (const entry of playing.values()) {
        const source = entry.source;
        entry.source = null;
        if (source) {
          source.stop();
          counts.finished++;
        }
      }
      playing.clear();
    },
  };
})();
