// The app's host side in the browser: what the Java host does on the desktop. Every call the game
// makes is printed on the console as "host: NAME(ARGS)", strings quoted, and the host's reports
// (a rewarded video became available, was watched, was closed; the leaderboard became available)
// are queued and handed over once a frame by nextReport(). A shown video lasts `videoLength`
// frames and then ends watched to its end or closed early, as `videoWatchedToEnd` says.
"use strict";
const TwinestepHost = (() => {
  const settings = {
    videoAvailable: true,
    videoLength: 120,
    videoWatchedToEnd: true,
    rankingAvailable: false,
    rank: -1,
    adRectSplashShows: false,
  };
  // Start-up settings from the page's address, e.g. ?host.video.length=0.
  const query = new URLSearchParams(window.location.search);
  const flag = (name, key) => {
    if (query.has(name)) settings[key] = query.get(name) === "true";
  };
  const number = (name, key) => {
    if (query.has(name) && Number.isInteger(Number(query.get(name)))) settings[key] = Number(query.get(name));
  };
  flag("host.video.available", "videoAvailable");
  number("host.video.length", "videoLength");
  flag("host.video.watched", "videoWatchedToEnd");
  flag("host.ranking.available", "rankingAvailable");
  number("host.ranking.rank", "rank");
  flag("host.adrect.available", "adRectSplashShows");
  settings.videoLength = Math.max(0, settings.videoLength);

  // Report codes shared with the game's bridge (ports/web/WebHostBridge.cpp).
  const Report = { none: 0, videoAvailable: 1, videoWatched: 2, videoClosed: 3, rankingAvailable: 4 };
  const reportCalls = {
    1: "reportVideoAdAvailable()",
    2: "didVideoAdShowFinish(true)",
    3: "reportVideoAdClosed()",
    4: "reportRankingAvailable()",
  };
  const pending = [];
  let videoShowing = false;
  let videoFramesLeft = 0;
  const lines = [];

  function print(line) {
    console.log(line);
    lines.push(line);
  }
  function received(call) {
    print(`host: ${call}`);
  }
  function control(call) {
    print(`host: control ${call}`);
  }
  function quote(text) {
    if (text === null || text === undefined) return "null";
    return `"${text.replace(/[\\"\n\r\t]/g, (c) => ({ "\\": "\\\\", '"': '\\"', "\n": "\\n", "\r": "\\r", "\t": "\\t" })[c])}"`;
  }
  function endVideo(watched) {
    if (!videoShowing) {
      print("host: no video is showing");
      return;
    }
    videoShowing = false;
    if (watched) pending.push(Report.videoWatched);
    pending.push(Report.videoClosed);
  }

  return {
    Report,
    lines,
    // The game's calls.
    launchTwitter(text) { received(`launchTwitter(${quote(text)})`); },
    launchReview() { received("launchReview()"); },
    getCanAdRectSplashShow() {
      received("getCanAdRectSplashShow()");
      return settings.adRectSplashShows;
    },
    showIconAd(placement) { received(`showIconAd(${placement})`); },
    showAdSplash(kind) { received(`showAdSplash(${kind})`); },
    showAllLeaderBoard() { received("showAllLeaderBoard()"); },
    showLeaderBoard(board) { received(`showLeaderBoard(${board})`); },
    reportScore(value, board) { received(`reportScore(${value}, ${board})`); },
    reportAchievementWithIndex(kind, value) { received(`reportAchievementWithIndex(${kind}, ${value})`); },
    sendStartTracking(stageId) { received(`sendStartTracking(${stageId})`); },
    showAdVideo() {
      received("showAdVideo()");
      if (!settings.videoAvailable || videoShowing) return false;
      videoShowing = true;
      videoFramesLeft = settings.videoLength;
      return true;
    },
    getIsVideoAvailable() {
      received("getIsVideoAvailable()");
      return settings.videoAvailable;
    },
    getIsRankingAvailable() {
      received("getIsRankingAvailable()");
      return settings.rankingAvailable;
    },
    getRank(board) {
      received(`getRank(${board})`);
      return settings.rank;
    },

    // Once a frame, before the frame: moves a showing video on.
    advance() {
      if (!videoShowing || settings.videoLength === 0) return;
      if (--videoFramesLeft <= 0) endVideo(settings.videoWatchedToEnd);
    },
    // The next queued report (Report.none when there is none), printed as it is handed over.
    nextReport() {
      const report = pending.shift();
      if (report === undefined) return Report.none;
      received(`reports ${reportCalls[report]}`);
      return report;
    },

    // Controls of the simulated services (the replay script's "video ..." and "ranking ...").
    setVideoAvailable(available) {
      control(`setVideoAvailable(${available})`);
      settings.videoAvailable = available;
      if (available) pending.push(Report.videoAvailable);
    },
    finishVideo() { control("finishVideo()"); endVideo(true); },
    closeVideo() { control("closeVideo()"); endVideo(false); },
    setVideoLength(frames) {
      control(`setVideoLength(${frames})`);
      settings.videoLength = Math.max(0, frames);
    },
    setVideoWatchedToEnd(watched) {
      control(`setVideoWatchedToEnd(${watched})`);
      settings.videoWatchedToEnd = watched;
    },
    setRankingAvailable(available) {
      control(`setRankingAvailable(${available})`);
      settings.rankingAvailable = available;
      if (available) pending.push(Report.rankingAvailable);
    },
    setRank(rank) { control(`setRank(${rank})`); settings.rank = rank; },
    setCanAdRectSplashShow(shows) {
      control(`setCanAdRectSplashShow(${shows})`);
      settings.adRectSplashShows = shows;
    },
    isVideoShowing() { return videoShowing; },
  };
})();
