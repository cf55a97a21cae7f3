// The browser build in Debian's headless Chromium: a fresh player's session (the title, the
// tutorial's skip button, stage 1 flown to its clear), the canvas checked against the desktop
// build's committed screenshots of the same moments, then the page reloaded and the progress
// looked for, then a clear with the tab closed right after it.
// With the desktop game's executable as DESKTOP_GAME, the host lines of the stage-1 run are
// compared with the desktop's for the same script.
//   [DESKTOP_GAME=build/twinestep] node web/test/browser-test.mjs SITE_DIR [OUT_DIR]
import { chromium } from "playwright-core";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, "../..");
const site = path.resolve(process.argv[2] ?? path.join(source, "build-web/site"));
const out = path.resolve(process.argv[3] ?? path.join(source, "build-web/browser-test"));
fs.mkdirSync(out, { recursive: true });

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png" };
// The site, and the desktop build's screenshots under /reference/.
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  const file = name.startsWith("/reference/")
    ? path.join(source, "docs/screenshots", path.basename(name))
    : path.join(site, path.normalize(name).replace(/^(\.\.[/\\])+/, ""));
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    response.end(data);
  });
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const address = `http://127.0.0.1:${server.address().port}/index.html?seed=1&start-time=2000000000`;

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
  const before = consoleLines.length;
  await page.goto(address);
  await page.waitForFunction(() => window.twinestepTest && twinestepTest.ready() && twinestepTest.ticks() > 0, null, { timeout });
  const first = await waitForLine((line) => line.startsWith("web: first frame drawn"), before);
  return { page, firstFrameMs: Number(first.match(/drawn (\d+) ms/)[1]) };
}

async function waitForLine(match, from = 0) {
  const start = Date.now();
  for (;;) {
    const line = consoleLines.slice(from).find(match);
    if (line) return line;
    if (Date.now() - start > timeout) throw new Error(`no console line came; the last ones:\n${consoleLines.slice(-20).join("\n")}`);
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
    image.src = `/reference/${reference}`;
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
  const result = await compare(page, reference, points);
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
  while ((await compare(page, reference)).difference >= 8 && Date.now() - start < timeout)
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
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "web-test-"));
  try {
    execFileSync("sqlite3", [path.join(work, "settings.sqlite"),
      "CREATE TABLE settings(key TEXT PRIMARY KEY, value); INSERT INTO settings VALUES('Twinestep_IsTutorialDone', 1);"]);
    const output = execFileSync(game, ["--headless", "--window", "360x640", "--data-dir", work,
      "--script", path.join(source, "docs/scripts/tour.txt"), "--screenshot-dir", path.join(work, "shots"),
      "--seed", "1", "--start-time", "2000000000"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    const lines = output.split("\n").filter((line) => line.startsWith("host: "));
    return lines.slice(lines.indexOf("host: sendStartTracking(1)"));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const setting = (page, key) => page.evaluate((name) => twinestepTest.setting(name), key);

try {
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

  const errors = consoleLines.filter((line) => line.startsWith("page error"));
  assert.deepEqual(errors, [], "the page raised errors");
  fs.writeFileSync(path.join(out, "figures.json"), JSON.stringify(figures, null, 2));
  console.log(`browser test passed: ${JSON.stringify(figures)}`);
} catch (error) {
  fs.writeFileSync(path.join(out, "console.log"), consoleLines.join("\n"));
  console.error(`browser test failed (console in ${out}/console.log): ${error.stack ?? error}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
}
