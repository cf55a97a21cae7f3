// The app's store pages, sent in the title's share text. A build sets its own with
// -DTWINESTEP_STORE_URL_ANDROID="..." and -DTWINESTEP_STORE_URL_IOS="..." (CMake cache variables
// of the same names).
#pragma once

#ifndef TWINESTEP_STORE_URL_ANDROID
#define TWINESTEP_STORE_URL_ANDROID \
    "https://play.google.com/store/apps/details?id=jp.kirune.Twinestep"
#endif

#ifndef TWINESTEP_STORE_URL_IOS
#define TWINESTEP_STORE_URL_IOS "https://apps.apple.com/jp/app/twinestep/id000000000"
#endif

constexpr const char* kStoreUrlAndroid = TWINESTEP_STORE_URL_ANDROID;
constexpr const char* kStoreUrlIos = TWINESTEP_STORE_URL_IOS;
