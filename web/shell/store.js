// The saved settings' folder in the browser: an emscripten IDBFS folder, read back from IndexedDB
// before the game starts and written out (whole, as IDBFS does) after every durable write and
// when the page is hidden or left. Writes that come while one is on its way are gathered into
// one more.
"use strict";
const TwinestepStore = (() => {
  let fs = null;
  let syncing = false;
  let again = false;
  const waiters = [];
  let written = 0;
  let startedAt = 0;
  let lastCopyMs = 0;

  function persist() {
    if (!fs) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    startedAt = performance.now();
    fs.syncfs(false, (error) => {
      syncing = false;
      lastCopyMs = performance.now() - startedAt;
      if (error) console.log(`store: the settings could not be written to IndexedDB: ${error}`);
      else written++;
      if (again) {
        again = false;
        persist();
        return;
      }
      waiters.splice(0).forEach((resolve) => resolve());
    });
  }

  window.addEventListener("pagehide", persist);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) persist();
  });

  return {
    mount(FS, IDBFS, dir, done) {
      fs = FS;
      try {
        FS.mkdir(dir);
      } catch (error) {
        // already there
      }
      FS.mount(IDBFS, {}, dir);
      FS.syncfs(true, (error) => {
        if (error) console.log(`store: the saved settings could not be read back: ${error}`);
        done();
      });
    },
    persist,
    // Resolves once every write asked for so far has reached IndexedDB.
    settled() {
      return new Promise((resolve) => {
        if (!syncing) resolve();
        else waiters.push(resolve);
      });
    },
    writes() {
      return written;
    },
    // How long the last copy to IndexedDB took, in milliseconds.
    lastCopyMs() {
      return lastCopyMs;
    },
  };
})();
