// The browser build in Debian's headless Chromium, served by ports/web/serve.py as web.sh serves it:
// the first load over a slow phone line (bytes over the wire, time to the title, the poster
// meanwhile), a fresh player's session (the title, the tutorial's skip button, stage 1 flown to
// its clear), the canvas checked against the desktop build's committed screenshots of the same
// moments, then the page reloaded and the progress looked for, then a clear with the tab closed
// right after it; sound after a pause, the keys, a tall phone, full screen; and what the page
// says when WebGL, storage or a file is missing, or when a second tab of the game is opened.
// With the desktop game's executable as DESKTOP_GAME, the host lines of the stage-1 run are
// compared with the desktop's for the same script.
//   [DESKTOP_GAME=build/twinestep] [WEB_TEST_ONLY=REGEX] node ports/web/test/browser-test.mjs SITE_DIR [OUT_DIR]
import { chromium } from "playwright-core";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../../..");
const site = path.resolve(process.argv[2] ?? path.join(source, "build-web/site"));
const out = path.resolve(process.argv[3] ?? path.join(source, "build-web/browser-test"));
fs.mkdirSync(out, { recursive: true });

// The site as web.sh serves it: the precompressed files, their headers and caching.
const server = spawn("python3", [path.join(source, "ports/web/serve.py"), site, "0"],
  { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, TWINESTEP_SERVE_QUIET: "1" } });
const origin = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", (chunk) => {
    text += chunk;
    const match = /at (http:\/\/127\.0\.0\.1:\d+)\//.exec(text);
    if (match) resolve(match[1]);
  });
  server.on("exit", (code) => reject(new Error(`ports/web/serve.py ended (${code})`)));
});
const address = `${origin}/index.html?seed=1&start-time=2000000000`;
// The desktop build's screenshots, handed to the page as data addresses.
const referenceUrl = (name) =>
  `data:image/png;base64,${fs.readFileSync(path.join(source, "docs/screenshots", name)).toString("base64")}`;

const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium", args });
const figures = {};
const timeout = 60000;

// One browser profile per context: a fresh player, whose IndexedDB outlives its pages.
const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2 });
const consoleLines = [];

async function openGame() {
  const page = await context.newPage();
  page.on("console", (message) => consoleLines.push(message.text()));
  page.on("pageerror", (error) => consoleLines.push(`page error: ${error.message}`));
  watchResponses(page);
  const before = consoleLines.length;
  await page.goto(address);
  await page.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 0, null, { timeout });
  const first = await waitForLine((line) => line.startsWith("web: first frame drawn"), before);
  return { page, firstFrameMs: Number(first.match(/drawn (\d+) ms/)[1]) };
}

async function waitForLine(match, from = 0) {
  return waitForLineIn(consoleLines, match, from);
}

async function waitForLineIn(lines, match, from = 0) {
  const start = Date.now();
  for (;;) {
    const line = lines.slice(from).find(match);
    if (line) return line;
    if (Date.now() - start > timeout) throw new Error(`no console line came; the last ones:\n${lines.slice(-20).join("\n")}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The canvas, brought to 360 x 640, against a desktop screenshot: the mean difference per
// channel (0..255), the spread of the canvas's brightness, and the colour at some points.
async function compare(page, reference, points = []) {
  return page.evaluate(async ({ reference, points }) => {
    const size = [360, 640];
    const grab = (source) => {
      const canvas = document.createElement("canvas");
      [canvas.width, canvas.height] = size;
      const context2d = canvas.getContext("2d");
      context2d.drawImage(source, 0, 0, ...size);
      return context2d.getImageData(0, 0, ...size).data;
    };
    const image = new Image();
    image.src = reference;
    await image.decode();
    const game = grab(document.getElementById("canvas"));
    const wanted = grab(image);
    let difference = 0;
    let sum = 0;
    let squares = 0;
    for (let i = 0; i < game.length; i += 4) {
      for (let c = 0; c < 3; ++c) difference += Math.abs(game[i + c] - wanted[i + c]);
      const brightness = (game[i] + game[i + 1] + game[i + 2]) / 3;
      sum += brightness;
      squares += brightness * brightness;
    }
    const pixels = game.length / 4;
    const mean = sum / pixels;
    const at = (data, [x, y]) => Array.from(data.slice((y * size[0] + x) * 4, (y * size[0] + x) * 4 + 3));
    const colours = points.map((point) => at(game, point));
    const wantedColours = points.map((point) => at(wanted, point));
    return { difference: difference / (pixels * 3), spread: Math.sqrt(squares / pixels - mean * mean), colours, wantedColours };
  }, { reference, points });
}

async function expectLike(page, reference, shot, points = []) {
  await page.screenshot({ path: path.join(out, shot) });
  const result = await compare(page, referenceUrl(reference), points);
  console.log(`${shot}: mean difference ${result.difference.toFixed(2)} from ${reference}, spread ${result.spread.toFixed(1)}`);
  assert.ok(result.spread > 20, `${shot} is nearly blank (spread ${result.spread})`);
  assert.ok(result.difference < 8, `${shot} differs from the desktop's ${reference} by ${result.difference} on average`);
  // Edges the mean hides (a clip, a line of text) are looked at point by point.
  points.forEach((point, i) => {
    const off = Math.max(...result.colours[i].map((c, k) => Math.abs(c - result.wantedColours[i][k])));
    assert.ok(off < 48, `${shot} at ${point} is ${result.colours[i]}, the desktop's ${result.wantedColours[i]}`);
  });
  return result;
}

async function waitUntilLike(page, reference, shot, points = []) {
  const start = Date.now();
  const url = referenceUrl(reference);
  while ((await compare(page, url)).difference >= 8 && Date.now() - start < timeout)
    await page.waitForTimeout(100);
  return expectLike(page, reference, shot, points);
}

// Plays a replay script through the page's hook; each "screenshot NAME" holds the frames there
// and is answered by `atShot(NAME)`.
async function play(page, script, atShot) {
  const before = consoleLines.length;
  const error = await page.evaluate((text) => twinestepTest.play(text), script);
  assert.equal(error, "", `the script was refused: ${error}`);
  for (;;) {
    await page.waitForFunction(() => twinestepTest.heldAt() !== "" || twinestepTest.scriptFinished(), null, { timeout });
    const held = await page.evaluate(() => twinestepTest.heldAt());
    if (held === "") return;
    // No frame steps while held; its log lines reach the console all the same.
    await waitForLine((line) => line.startsWith(`web: held for screenshot "${held}"`), before);
    await atShot(held);
    await page.evaluate(() => twinestepTest.resume());
  }
}

// The desktop tour from its tap on stage 1 on (its first line after the stage select's
// screenshot), counted from now: the tutorial's skip button leaves a fresh player at the stage
// select.
function stageOneScript() {
  const tour = fs.readFileSync(path.join(source, "docs/scripts/tour.txt"), "utf8");
  const commands = tour.split("\n").filter((line) => line.startsWith("@")).map((line) => {
    const [frame, ...rest] = line.split(" ");
    return { frame: Number(frame.slice(1)), rest: rest.join(" ") };
  });
  const tap = commands.findIndex((command) => command.rest === "screenshot stage_select.png") + 1;
  assert.ok(tap > 0 && tap < commands.length, "the tour has no stage select to start stage 1 from");
  return commands.slice(tap).filter((command) => command.rest !== "quit")
    .map((command) => `@${command.frame - commands[tap].frame} ${command.rest}`).join("\n");
}

// The desktop's host lines from stage 1's start on, for the tour on a store whose tutorial is seen.
function desktopHostLines(game) {
  // The game refuses screenshots inside its data folder, so the two are side by side.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "web-test-"));
  const data = path.join(work, "data");
  fs.mkdirSync(data);
  try {
    execFileSync("sqlite3", [path.join(data, "settings.sqlite"),
      "CREATE TABLE settings(key TEXT PRIMARY KEY, value); INSERT INTO settings VALUES('Twinestep_IsTutorialDone', 1);"]);
    const output = execFileSync(game, ["--headless", "--window", "360x640", "--data-dir", data,
      "--script", path.join(source, "docs/scripts/tour.txt"), "--screenshot-dir", path.join(work, "shots"),
      "--seed", "1", "--start-time", "2000000000"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    const lines = output.split("\n").filter((line) => line.startsWith("host: "));
    return lines.slice(lines.indexOf("host: sendStartTracking(1)"));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const setting = (page, key) => page.evaluate((name) => twinestepTest.setting(name), key);

// Answers of the server that failed (a missing favicon, a missing file), over the whole test
// but for the pages that are given a missing file on purpose.
const failedResponses = [];
function watchResponses(page) {
  page.on("response", (response) => {
    if (response.status() >= 400) failedResponses.push(`${response.status()} ${response.url()}`);
  });
}

// A page of its own browser profile, made ready by `prepare(context)` (init scripts, routes).
async function openAlone(options = {}, prepare = async () => {}) {
  const alone = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, ...options });
  await prepare(alone);
  const page = await alone.newPage();
  const lines = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push(`page error: ${error.message}`));
  return { alone, page, lines };
}

// The text of the page's notice or message element when it is shown, else "".
const shownText = (page, id) => page.evaluate((name) => {
  const element = document.getElementById(name);
  return element && getComputedStyle(element).display !== "none" && element.offsetHeight > 0 ? element.innerText : "";
}, id);

// The sound keeps going: Web Audio's context runs and its clock moves.
async function expectSoundRunning(page, when) {
  const before = await page.evaluate(() => TwinestepAudio.clock());
  await page.waitForTimeout(300);
  const after = await page.evaluate(() => TwinestepAudio.clock());
  assert.equal(after.state, "running", `the sound's context is ${after.state} ${when}`);
  assert.ok(after.time - before.time > 0.1, `the sound's clock stood still ${when} (${before.time} -> ${after.time})`);
}

// The mean brightness (0..255) of the canvas's rows from `top` to `bottom` (fractions of its height).
const canvasBrightness = (page, top, bottom) => page.evaluate(([top, bottom]) => {
  const source = document.getElementById("canvas");
  const copy = document.createElement("canvas");
  [copy.width, copy.height] = [source.width, source.height];
  const context2d = copy.getContext("2d");
  context2d.drawImage(source, 0, 0);
  const y0 = Math.floor(source.height * top);
  const data = context2d.getImageData(0, y0, source.width, Math.max(1, Math.floor(source.height * bottom) - y0)).data;
  let sum = 0;
  for (let i = 0; i < data.length; i += 4) sum += (data[i] + data[i + 1] + data[i + 2]) / 3;
  return sum / (data.length / 4);
}, [top, bottom]);

// Each part runs on its own, so one that fails does not hide the others' results.
// WEB_TEST_ONLY=REGEX runs only the parts whose names match.
const failures = [];
const only = process.env.WEB_TEST_ONLY ? new RegExp(process.env.WEB_TEST_ONLY) : null;
async function section(name, body) {
  if (only && !only.test(name)) return;
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    failures.push(name);
    console.error(`FAILED: ${name}: ${error.stack ?? error}`);
  }
}

try {
  // The first load of a new player on a slow phone line (1.6 Mbit/s down, 150 ms each way), as
  // Chromium's network emulation gives it: what comes over the wire, compressed, until the title
  // is drawn, and a poster with a progress bar meanwhile instead of a black page.
  await section("the first load on a slow line", async () => {
    const { alone, page, lines } = await openAlone();
    const cdp = await alone.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
    let wireBytes = 0;
    const encodings = {};
    cdp.on("Network.loadingFinished", (event) => { wireBytes += event.encodedDataLength; });
    cdp.on("Network.responseReceived", ({ response }) => {
      const name = new URL(response.url).pathname.slice(1);
      encodings[name] = { encoding: response.headers["Content-Encoding"] ?? response.headers["content-encoding"] ?? "",
        cache: response.headers["Cache-Control"] ?? response.headers["cache-control"] ?? "", status: response.status };
    });
    watchResponses(page);
    await page.goto(address, { waitUntil: "commit" });
    await page.waitForFunction(() => document.getElementById("loading") &&
      parseFloat(document.querySelector("#loading .fill").style.width) > 0, null, { timeout });
    assert.ok((await shownText(page, "loading")).includes("Twinestep"), "no poster while the game loads");
    assert.equal(await page.evaluate(() => window.Module && Module.calledRun === true), false,
      "the game was up before the poster was looked at");
    const first = await waitForLineIn(lines, (line) => line.startsWith("web: first frame drawn"));
    figures.slowFirstTitleFrameMs = Number(first.match(/drawn (\d+) ms/)[1]);
    await page.waitForTimeout(500);
    figures.slowFirstLoadBytes = wireBytes;
    assert.equal(await shownText(page, "loading"), "", "the poster stayed over the title");
    for (const name of ["game.wasm", "game.data", "game.js"]) {
      assert.equal(encodings[name]?.encoding, "br", `${name} did not come brotli-compressed: ${JSON.stringify(encodings[name])}`);
      assert.equal(encodings[name]?.cache, "no-cache", `${name} has no caching header`);
    }
    console.log(`first load at 1.6 Mbit/s and 150 ms: ${(wireBytes / 1e6).toFixed(3)} MB over the wire, the title after ${(figures.slowFirstTitleFrameMs / 1000).toFixed(1)} s`);
    assert.ok(wireBytes <= 1.5e6, `the first load took ${wireBytes} bytes over the wire`);
    // A time depends on how busy the machine is: it is printed and kept in figures.json against its
    // 8 s goal, not judged here; the bytes over the wire are.
    if (figures.slowFirstTitleFrameMs >= 8000) console.log(`note: the title came after the 8 s goal on this run`);
    // A return visit asks again and is told that nothing changed.
    wireBytes = 0;
    await page.reload({ waitUntil: "commit" });
    await waitForLineIn(lines, (line) => line.startsWith("web: first frame drawn"), lines.length);
    await page.waitForTimeout(500);
    figures.slowReloadBytes = wireBytes;
    assert.ok(wireBytes < 50e3, `a reload took ${wireBytes} bytes over the wire`);
    await alone.close();
  });

  await section("a player's session, a reload, a closed tab, a rewarded video, a touch screen", async () => {
    // A fresh player: the title, drawn at the device's pixel ratio.
    let { page, firstFrameMs } = await openGame();
    figures.firstTitleFrameMs = firstFrameMs;
    const canvasSize = await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    assert.deepEqual(canvasSize, [720, 1280, 360, 640], "the canvas does not draw at twice its page size");
    assert.equal(await setting(page, "Twinestep_IsTutorialDone"), "", "a fresh player has a saved tutorial");
    // The start button's red, the title's dark letters, the white page.
    const title = await waitUntilLike(page, "title.png", "web_title.png", [[180, 320], [60, 200], [180, 600]]);
    assert.ok(title.colours[0][0] > 200 && title.colours[0][1] < 110, `the start button is ${title.colours[0]}`);
    assert.ok(title.colours[2].every((c) => c > 240), `the page's foot is ${title.colours[2]}`);


    // The page's own mouse events: start, then the tutorial's skip button.
    let from = consoleLines.length;
    await page.mouse.click(180, 320);
    await waitForLine((line) => line === "host: sendStartTracking(99999)", from);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(out, "web_tutorial.png") });
    await page.mouse.click(62, 34);
    // A lock tile of the bottom row and, below it, the white the stage list is clipped to.
    await waitUntilLike(page, "tour_stage_select.png", "web_stage_select.png", [[72, 150], [72, 570], [72, 590]]);
    assert.equal(await setting(page, "Twinestep_IsTutorialDone"), "1", "the skipped tutorial was not saved as seen");
    const startedBeforeRun = (await page.evaluate(() => TwinestepAudio.counts())).started;

    // Stage 1 flown to its clear by the desktop tour's script; each held frame is the desktop's.
    from = consoleLines.length;
    await page.evaluate(() => twinestepTest.resetFrameStats());
    const shots = { "help.png": "tour_help.png", "run.png": "tour_run.png", "result.png": "tour_result.png" };
    await play(page, stageOneScript(), async (held) => {
      await expectLike(page, shots[held], `web_tour_${held}`);
    });
    figures.runFrames = await page.evaluate(() => twinestepTest.frameStats());
    const hostLines = await page.evaluate(() => twinestepTest.hostLines());
    const runHostLines = hostLines.slice(hostLines.lastIndexOf("host: sendStartTracking(1)"));
    if (process.env.DESKTOP_GAME) {
      assert.deepEqual(runHostLines, desktopHostLines(process.env.DESKTOP_GAME), "the host lines of the run differ from the desktop's");
    } else {
      console.log("host lines not compared with the desktop's: DESKTOP_GAME is not set");
    }
    assert.ok(runHostLines.some((line) => line.startsWith("host: reportScore(")), "the clear reported no score");
    // The taps and the run's sounds were played by Web Audio, and every file decoded.
    const sounds = await page.evaluate(() => TwinestepAudio.counts());
    assert.ok(sounds.played > 0 && sounds.finished > 0, `no sound played: ${JSON.stringify(sounds)}`);
    assert.equal(sounds.undecodable, 0, "a sound file did not decode");
    assert.ok(sounds.started > startedBeforeRun, "no sound played in the run after the tutorial's skip");
    assert.ok(consoleLines.slice(from).includes("host: sendStartTracking(1)"), "stage 1's start was not tracked");
    assert.equal(await setting(page, "Twinestep_StageCleared_1"), "1", "stage 1's clear was not saved");
    const clearCount = await setting(page, "Twinestep_ClearCount_1");
    await page.evaluate(() => twinestepTest.storeSettled());

    // A reload keeps the progress: read back before the game starts, and the title's start now
    // leads past the tutorial.
    await page.reload();
    await page.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 0, null, { timeout });
    assert.equal(await setting(page, "Twinestep_StageCleared_1"), "1", "the clear did not survive a reload");
    assert.equal(await setting(page, "Twinestep_IsTutorialDone"), "1", "the tutorial did not survive a reload");
    assert.equal(await setting(page, "Twinestep_ClearCount_1"), clearCount, "the clear count changed over a reload");
    await waitUntilLike(page, "title.png", "web_title_again.png");
    from = consoleLines.length;
    await page.mouse.click(180, 320);
    await page.waitForTimeout(1000);
    assert.ok(!consoleLines.slice(from).includes("host: sendStartTracking(99999)"), "the tutorial came again after a reload");
    await page.screenshot({ path: path.join(out, "web_stage_select_again.png") });

    // Focus moved away: the game goes to the background and draws nothing until the focus comes
    // back.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    await page.waitForTimeout(200);
    const drawnAway = (await page.evaluate(() => twinestepTest.frameStats())).frames;
    await page.waitForTimeout(500);
    assert.equal((await page.evaluate(() => twinestepTest.frameStats())).frames, drawnAway, "frames were drawn in the background");
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
    await page.waitForFunction((drawn) => twinestepTest.frameStats().frames > drawn, drawnAway, { timeout });

    // A window of another shape: the canvas keeps the portrait shape, as large as it fits, and
    // its pixels follow.
    await page.setViewportSize({ width: 500, height: 800 });
    await page.waitForFunction(() => canvas.width === 900, null, { timeout });
    assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]),
      [900, 1600, 450, 800], "the canvas did not follow the window");
    await page.setViewportSize({ width: 360, height: 640 });
    await page.waitForFunction(() => canvas.width === 720, null, { timeout });

    // A clear, and the tab closed as soon as its copy to IndexedDB is done: the copy starts with
    // the store's write, and nothing waits for the page to be hidden or left.
    const unheld = stageOneScript().split("\n").filter((line) => !line.includes(" screenshot ")).join("\n");
    assert.equal(await page.evaluate((text) => twinestepTest.play(text), unheld), "");
    await page.waitForFunction((count) => twinestepTest.setting("Twinestep_ClearCount_1") !== count,
      clearCount, { timeout, polling: "raf" });
    const { countAfter, copyMs } = await page.evaluate(async () => {
      await twinestepTest.storeSettled();
      return { countAfter: twinestepTest.setting("Twinestep_ClearCount_1"), copyMs: TwinestepStore.lastCopyMs() };
    });
    await page.close();
    figures.storeCopyMs = copyMs;
    ({ page } = await openGame());
    assert.equal(await setting(page, "Twinestep_ClearCount_1"), countAfter, "a clear was lost with the tab closed right after it");
    assert.notEqual(countAfter, clearCount);

    // Stage 3's lock offers a rewarded video: the host simulates one, reports it watched to its
    // end and closed, and the game unlocks the stage.
    assert.notEqual(await setting(page, "Twinestep_StageUnlocked_3"), "1", "stage 3 is unlocked already");
    await page.waitForTimeout(500);
    await page.mouse.click(180, 320);
    await page.waitForTimeout(1500);
    from = consoleLines.length;
    await page.mouse.click(216, 131);
    await waitForLine((line) => line === "host: getIsVideoAvailable()", from);
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(out, "web_video_offer.png") });
    from = consoleLines.length;
    await page.mouse.click(180, 354);
    await waitForLine((line) => line === "host: reports reportVideoAdClosed()", from);
    const videoLines = consoleLines.slice(from).filter((line) => line.startsWith("host: "));
    const shown = videoLines.indexOf("host: showAdVideo()");
    assert.deepEqual(videoLines.slice(shown, shown + 3),
      ["host: showAdVideo()", "host: reports didVideoAdShowFinish(true)", "host: reports reportVideoAdClosed()"]);
    await page.waitForFunction(() => twinestepTest.setting("Twinestep_StageUnlocked_3") === "1", null, { timeout });
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(out, "web_after_video.png") });

    await page.close();

    // A touch screen: a fresh player's tap on start is a touch, not a mouse click, and opens the
    // tutorial as the mouse did.
    const touchContext = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true });
    const touchPage = await touchContext.newPage();
    touchPage.on("console", (message) => consoleLines.push(message.text()));
    from = consoleLines.length;
    await touchPage.goto(address);
    await touchPage.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 0, null, { timeout });
    await waitForLine((line) => line.startsWith("web: first frame drawn"), from);
    await touchPage.waitForTimeout(500);
    await touchPage.touchscreen.tap(180, 320);
    await waitForLine((line) => line === "host: sendStartTracking(99999)", from);
    await touchContext.close();

  });

  await section("the page around the game", async () => {
    const { alone, page } = await openAlone();
    watchResponses(page);
    await page.goto(address);
    await page.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout });
    // The page around the game: its own icon, no pull-to-refresh or scroll chaining, the dynamic
    // viewport's height, and a full-screen button that works.
    const pageLook = await page.evaluate(async () => {
      const icon = document.querySelector('link[rel="icon"]');
      const answer = icon ? await fetch(icon.href) : null;
      const rules = Array.from(document.styleSheets).flatMap((sheet) => Array.from(sheet.cssRules)).map((rule) => rule.cssText).join("\n");
      return {
        icon: answer ? [answer.status, answer.headers.get("Content-Type")] : null,
        overscroll: [getComputedStyle(document.documentElement).overscrollBehaviorY, getComputedStyle(document.body).overscrollBehaviorY],
        dynamicHeight: /#canvas[^}]*height: 100dvh/.test(rules),
      };
    });
    assert.deepEqual(pageLook.icon, [200, "image/svg+xml"], "the page has no icon");
    assert.deepEqual(pageLook.overscroll, ["none", "none"], "the page lets a swipe scroll or refresh it");
    assert.ok(pageLook.dynamicHeight, "the canvas does not take the dynamic viewport's height");
    assert.ok(await page.isVisible("#fullscreen"), "no full-screen button");
    await alone.close();
  });

  await section("sound after a pause and after the tutorial's skip; the keys", async () => {
    const { alone, page } = await openAlone();
    watchResponses(page);
    await page.goto(address);
    await page.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout });
    await page.waitForTimeout(500);
    // A fresh player's start opens the tutorial; its skip button leads to the stage select.
    await page.mouse.click(180, 320);
    await page.waitForTimeout(1500);
    await page.mouse.click(62, 34);
    await page.waitForFunction(() => twinestepTest.setting("Twinestep_IsTutorialDone") === "1", null, { timeout });
    await page.waitForTimeout(1500);
    await expectSoundRunning(page, "after the tutorial's skip");
    // The desktop's keys: Escape presses the run's pause button (not the help's), Space is a finger
    // at the centre (it starts the run from the help). The pause holds the playing sounds, not the
    // context: after the pause layer's resume button the run's sounds are heard again.
    const audioCounts = () => page.evaluate(() => TwinestepAudio.counts());
    await page.waitForTimeout(1500);
    await page.mouse.click(72, 131);
    await page.waitForTimeout(2000);
    const atHelp = await audioCounts();
    await page.keyboard.press("Escape");
    await page.waitForTimeout(300);
    assert.equal((await audioCounts()).pauses, atHelp.pauses, "Escape paused under the help");
    await page.keyboard.down("Space");
    await page.waitForTimeout(100);
    await page.keyboard.up("Space");
    await page.waitForTimeout(600);
    await page.keyboard.press("Escape");
    await page.waitForFunction((pauses) => TwinestepAudio.counts().pauses > pauses, atHelp.pauses, { timeout: 5000 })
      .catch(() => assert.fail("Space did not start the run, or Escape did not pause it"));
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(out, "web_paused.png") });
    const paused = await audioCounts();
    // The pause holds the sounds, not the context (which a later gesture would wake again).
    await expectSoundRunning(page, "while the run is paused");
    await page.mouse.click(180, 355);
    await expectSoundRunning(page, "after a pause and its resume");
    // The rope, let go, falls out of the screen: the fall's sound plays.
    await page.waitForFunction((started) => TwinestepAudio.counts().started > started, paused.started, { timeout: 10000 })
      .catch(() => assert.fail("no sound played after the pause's resume"));

    await alone.close();
  });

  // A phone's browser lets sound start only from a gesture, and a touch's gesture comes with its
  // lift (touchend), not its press: the first tap on the title wakes Web Audio. Headless Chromium
  // lets any page play, and grants a touch's press activation too, so the page's audio context
  // is held to the rule of the HTML standard's activation-triggering events: it starts suspended
  // and resumes only inside a keydown, a mouse's press, a touch's lift or a click.
  await section("a phone's first tap wakes the sound", async () => {
    const { alone, page: tab } = await openAlone({ hasTouch: true, isMobile: true }, (ctx) => ctx.addInitScript(() => {
      let activating = false;
      const activates = (event) => event.type === "keydown" || event.type === "touchend" || event.type === "click" ||
        ((event.type === "mousedown" || event.type === "pointerdown") && event.pointerType !== "touch") ||
        (event.type === "pointerup" && event.pointerType !== "mouse");
      for (const name of ["keydown", "mousedown", "pointerdown", "pointerup", "touchstart", "touchend", "click"]) {
        // Registered before the page's own listeners, so it runs first.
        window.addEventListener(name, (event) => {
          activating = activates(event);
          setTimeout(() => { activating = false; });
        }, { capture: true });
      }
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...options) {
          super(...options);
          super.suspend();
        }
        resume() {
          if (!activating) return Promise.reject(new DOMException("not inside a gesture", "NotAllowedError"));
          return super.resume();
        }
      };
    }));
    await tab.goto(address);
    await tab.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout });
    await tab.waitForTimeout(500);
    assert.equal(await tab.evaluate(() => TwinestepAudio.clock().state), "suspended", "the sound ran before any gesture");
    await tab.touchscreen.tap(180, 320);
    await tab.waitForFunction(() => TwinestepAudio.clock().state === "running", null, { timeout: 5000 })
      .catch(() => assert.fail("the first tap left the sound asleep"));
    await expectSoundRunning(tab, "after the first tap");
    await alone.close();
  });

  await section("a tall phone and full screen", async () => {
    // A tall phone (412 x 915): the canvas takes the whole height and the game draws into it, as
    // the desktop shows the extra height, with no black bars.
    {
      const { alone, page: tall } = await openAlone({ viewport: { width: 412, height: 915 } });
      watchResponses(tall);
      await tall.goto(address);
      await tall.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout });
      await tall.waitForTimeout(1000);
      await tall.screenshot({ path: path.join(out, "web_tall_title.png") });
      assert.deepEqual(await tall.evaluate(() => [canvas.clientWidth, canvas.clientHeight, canvas.width, canvas.height]),
        [412, 915, 824, 1830], "the canvas does not fill a tall phone");
      for (const [top, bottom] of [[0, 0.08], [0.92, 1]]) {
        const brightness = await canvasBrightness(tall, top, bottom);
        assert.ok(brightness > 150, `the tall phone's rows ${top}..${bottom} are dark (${brightness.toFixed(0)}): bars, not the game`);
      }
      // The full-screen button, on and off.
      await tall.click("#fullscreen");
      await tall.waitForFunction(() => document.fullscreenElement !== null, null, { timeout });
      await tall.click("#fullscreen");
      await tall.waitForFunction(() => document.fullscreenElement === null, null, { timeout });
      await alone.close();
    }
  });

  await section("no storage", async () => {
    // No storage: without IndexedDB, or with one that refuses us, the game starts all the same,
    // keeps the progress in memory and says that it will not be kept.
    for (const [kind, script] of [
      ["no IndexedDB", () => { Object.defineProperty(window, "indexedDB", { value: undefined }); }],
      ["IndexedDB refusing", () => {
        IDBFactory.prototype.open = () => { throw new DOMException("The user denied permission to access the database.", "SecurityError"); };
      }],
    ]) {
      const { alone, page: bare, lines } = await openAlone({}, (ctx) => ctx.addInitScript(script));
      watchResponses(bare);
      await bare.goto(address);
      await bare.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout });
      assert.match(await shownText(bare, "notice"), /no storage/, `${kind}: the page does not say progress is not kept`);
      assert.equal(await bare.evaluate(() => TwinestepStore.mode()), "memory", kind);
      await bare.waitForTimeout(500);
      await bare.mouse.click(180, 320);
      await bare.waitForFunction(() => twinestepTest.setting("Twinestep_IsTutorialDone") === "1", null, { timeout })
        .catch(() => assert.fail(`${kind}: the game does not keep its progress in memory`));
      assert.deepEqual(lines.filter((line) => line.startsWith("page error") || line.startsWith("Aborted")), [], kind);
      await alone.close();
    }

    // A write refused later (the quota full): the game plays on and the page says it did not save.
    {
      const { alone, page: full } = await openAlone({}, (ctx) => ctx.addInitScript(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          if (window.twinestepQuotaFull) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
          return put.apply(this, args);
        };
      }));
      await full.goto(address);
      await full.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout });
      assert.equal(await shownText(full, "notice"), "", "a notice before anything failed");
      await full.evaluate(() => { window.twinestepQuotaFull = true; });
      await full.waitForTimeout(500);
      await full.mouse.click(180, 320);
      await full.waitForFunction(() => /could not be saved/.test(document.getElementById("notice").innerText), null, { timeout })
        .catch(() => assert.fail("a refused write is not said"));
      assert.ok((await full.evaluate(() => twinestepTest.ticks())) > 0);
      await alone.close();
    }

    // A game portal's frame sandboxed without allow-same-origin: no storage, the game all the same.
    {
      const { alone, page: portal, lines } = await openAlone();
      await portal.setContent(`<iframe sandbox="allow-scripts" src="${address}" style="border:0;width:360px;height:640px"></iframe>`);
      await portal.waitForFunction(() => document.querySelector("iframe").contentWindow !== null);
      const frame = () => portal.frames().find((f) => f !== portal.mainFrame());
      await portal.waitForTimeout(500);
      await frame().waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout })
        .catch(() => assert.fail(`the game does not start in a sandboxed frame:\n${lines.slice(-10).join("\n")}`));
      assert.match(await frame().evaluate(() => document.getElementById("notice").innerText), /no storage/,
        "a sandboxed frame does not say progress is not kept");
      await alone.close();
    }
  });

  await section("no WebGL", async () => {
    // No WebGL: the page says so in place of a black page, and the game's log reaches the console.
    {
      const { alone, page: flat, lines } = await openAlone({}, (ctx) => ctx.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
        };
      }));
      watchResponses(flat);
      await flat.goto(address);
      await flat.waitForFunction(() => getComputedStyle(document.getElementById("message")).display !== "none", null, { timeout })
        .catch(() => assert.fail("without WebGL the page says nothing"));
      assert.match(await shownText(flat, "message"), /no WebGL/);
      await waitForLineIn(lines, (line) => line.startsWith("web: this browser gives no WebGL context"));
      await waitForLineIn(lines, (line) => line.startsWith("web: the game could not start"));
      await flat.screenshot({ path: path.join(out, "web_no_webgl.png") });
      await alone.close();
    }
  });

  await section("a file that does not come", async () => {
    // A file that does not come: the page says which and what to do.
    for (const missing of ["game.data", "game.wasm"]) {
      const { alone, page: broken } = await openAlone({}, (ctx) =>
        ctx.route(`**/${missing}`, (route) => route.fulfill({ status: 404, body: "" })));
      await broken.goto(address);
      await broken.waitForFunction(() => getComputedStyle(document.getElementById("message")).display !== "none", null, { timeout })
        .catch(() => assert.fail(`without ${missing} the page says nothing`));
      assert.match(await shownText(broken, "message"), /could not be loaded/, missing);
      await alone.close();
    }
  });

  await section("two tabs", async () => {
    // Two tabs of one player: the second says that it does not save, and what it plays is not
    // written over the first's progress; once the other tabs are closed a tab saves again.
    {
      const { alone, page: first } = await openAlone();
      const ready = (tab) => tab.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 30, null, { timeout });
      await first.goto(address);
      await ready(first);
      const second = await alone.newPage();
      await second.goto(address);
      await ready(second);
      assert.match(await shownText(second, "notice"), /another tab/, "the second tab does not say it does not save");
      assert.equal(await shownText(first, "notice"), "", "the first tab shows a notice");
      assert.deepEqual(await Promise.all([first, second].map((tab) => tab.evaluate(() => TwinestepStore.mode()))), ["saving", "other-tab"]);
      await second.waitForTimeout(500);
      await second.mouse.click(180, 320);
      await second.waitForFunction(() => twinestepTest.setting("Twinestep_IsTutorialDone") === "1", null, { timeout });
      await second.waitForTimeout(1000);
      await second.close();
      await first.close();
      const third = await alone.newPage();
      await third.goto(address);
      await ready(third);
      assert.equal(await third.evaluate(() => TwinestepStore.mode()), "saving", "a lone tab does not save");
      assert.equal(await setting(third, "Twinestep_IsTutorialDone"), "", "the second tab's play was saved");
      await third.waitForTimeout(500);
      await third.mouse.click(180, 320);
      await third.waitForFunction(() => twinestepTest.setting("Twinestep_IsTutorialDone") === "1", null, { timeout });
      await third.evaluate(() => twinestepTest.storeSettled());
      await third.close();
      const fourth = await alone.newPage();
      await fourth.goto(address);
      await ready(fourth);
      assert.equal(await setting(fourth, "Twinestep_IsTutorialDone"), "1", "the lone tab's play was not saved");
      await alone.close();
    }
  });

  await section("no page errors and no failed requests", async () => {
    assert.deepEqual(failedResponses, [], "the server failed requests of the page");
    const errors = consoleLines.filter((line) => line.startsWith("page error"));
    assert.deepEqual(errors, [], "the page raised errors");
  });
  fs.writeFileSync(path.join(out, "figures.json"), JSON.stringify(figures, null, 2));
  if (failures.length) throw new Error(`${failures.length} part(s) failed: ${failures.join("; ")}`);
  console.log(`browser test passed: ${JSON.stringify(figures)}`);
} catch (error) {
  fs.writeFileSync(path.join(out, "console.log"), consoleLines.join("\n"));
  console.error(`browser test failed (console in ${out}/console.log): ${error.stack ?? error}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  server.kill();
}
