// The rewarded-video service's seam with the app's host, in plain C: the calls the service makes
// and the host's reports coming back. No JNI types, so every port includes it: the phone answers
// the calls over JNI (VideoAd/VideoAdUtil_Jni), the browser through the page's host script.
// Engine thread only.
#pragma once

extern "C" {

// The host's "showAdVideo": start a rewarded video. False when the host cannot be reached.
bool showAdVideoJNI();
// The host's "getIsVideoAvailable": a video is ready. False when the host cannot be reached.
bool getIsVideoAvailableJNI();

// The host's reports. Each writes its name to the log ("reportVideoAdAvailable",
// "didVideoAdShowFinish", "reportVideoAdClosed") and passes the report to the instance built at
// load time.
void hostReportedVideoAdAvailable();
void hostReportedVideoAdShowFinish(bool finished);
void hostReportedVideoAdClosed();
}
