// The game's calls to the app's host side, served in the browser by the page's JavaScript host
// (shell/host.js) instead of Java: the same C functions the JNI bridge defines for Android and
// the desktop (platform/NativeInterface.h, VideoAd/VideoAdHost.h, Ranking/RankingHost.h), so the
// game's services need no change. The host only queues its reports; pumpWebHost(), once a frame
// on the engine's thread, hands them to the game's services.
#pragma once

namespace web {

void pumpWebHost();

}  // namespace web
