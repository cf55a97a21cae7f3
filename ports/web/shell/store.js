// The saved settings' folder in the browser: an emscripten IDBFS folder, read back from IndexedDB
// before the game starts and written out (whole, as IDBFS does) after every durable write and
// when the page is hidden or left. Writes that come while one is on its way are gathered into
// one more.
// One tab writes: the first tab of the game holds the store's Web Lock for its life; a tab that
// finds it taken reads the progress as it is, plays without saving and says so. Where there is
// no IndexedDB (or it refuses us: private modes, denied storage, a sandboxed frame) the game
// plays from memory and the page says that nothing will be kept.
"use strict";
const TwinestepStore = (() => {
  const lockName = "twinestep-store";
  let fs = null;
  // "saving", "other-tab" (another tab writes), "memory" (no storage at all)
  let mode = "saving";
  let syncing = false;
  let again = false;
  const waiters = [];
  let written = 0;
  let failed = 0;
  let startedAt = 0;
  let lastCopyMs = 0;

  function persist() {
    if (!fs || mode !== "saving") return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    startedAt = performance.now();
    fs.syncfs(false, (error) => {
      syncing = false;
      lastCopyMs = performance.now() - startedAt;
      if (error) {
        console.log(`store: the settings could not be written to IndexedDB: ${error}`);
        // Said once; later writes may get through again (the quota freed).
        if (failed++ === 0) {
          TwinestepPage.notice("セーブできませんでした。ブラウザの保存領域がいっぱいか、使えません。",
            "Progress could not be saved: the browser's storage is full or refused the write.");
        }
      } else {
        written++;
      }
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

  // Resolves true when IndexedDB opens the database `name` (the one IDBFS keeps the folder in);
  // false when it is missing or refuses.
  function probeIndexedDb(name) {
    return new Promise((resolve) => {
      let request;
      try {
        if (!window.indexedDB) {
          resolve(false);
          return;
        }
        request = window.indexedDB.open(name);
      } catch (error) {
        console.log(`store: IndexedDB refused: ${error}`);
        resolve(false);
        return;
      }
      request.onsuccess = () => {
        request.result.close();
        resolve(true);
      };
      request.onerror = () => {
        console.log(`store: IndexedDB refused: ${request.error}`);
        resolve(false);
      };
      request.onblocked = () => resolve(true);
    });
  }

  // Resolves true when this tab holds the store's lock (kept until the page goes), false when
  // another tab does. Without Web Locks every tab writes, as before.
  function takeLock() {
    if (!navigator.locks) {
      console.log("store: no Web Locks in this browser; another tab of the game may overwrite this one's progress");
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        // Held for the page's life.
        return lock ? new Promise(() => {}) : undefined;
      }).catch((error) => {
        console.log(`store: the lock could not be asked for: ${error}`);
        resolve(true);
      });
    });
  }

  async function mount(FS, IDBFS, dir, done) {
    fs = FS;
    try {
      FS.mkdir(dir);
    } catch (error) {
      // already there
    }
    if (!(await probeIndexedDb(dir))) {
      mode = "memory";
      console.log("store: no usable IndexedDB; progress is kept in memory only");
      TwinestepPage.notice("このブラウザではセーブできません。進み具合はこのページを閉じると消えます。",
        "This browser gives the game no storage: progress is kept only until this page is closed.");
      done();
      return;
    }
    if (!(await takeLock())) {
      mode = "other-tab";
      console.log("store: another tab of the game holds the store; this one plays without saving");
      TwinestepPage.notice("ほかのタブでゲームが開いています。このタブではセーブされません。",
        "The game is open in another tab: this tab plays without saving.");
    }
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, (error) => {
      if (error) console.log(`store: the saved settings could not be read back: ${error}`);
      done();
    });
  }

  return {
    mount,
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
    mode() {
      return mode;
    },
    // How long the last copy to IndexedDB took, in milliseconds.
    lastCopyMs() {
      return lastCopyMs;
    },
  };
})();
