// A long play of one mechanic in the whole app: a stage of that mechanic whose target is out of
// reach, flown by the rope flyer; a death is revived through a watched video when it is offered,
// a second one is retried from the result, so play goes on for as many frames as asked. After a
// warm-up, the live nodes, the resident memory (/proc/self/statm) and the live heap (the
// allocator's count of bytes in use), all taken during play, must stay within a margin of the
// most the warm-up reached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "InProcessApp.h"

namespace monkey {

struct SoakOptions {
    int mechanic = 1;
    uint64_t frames = 36000;
    // The share of the frames that warms up (caches filled, spare sprites made, the JVM settled).
    double warmUpShare = 0.2;
    int sampleEveryFrames = 300;
    int nodeSlack = 80;
    long residentSlackKb = 8 * 1024;
    // The JVM's compilers take a megabyte or so whenever they get to the host's code.
    long liveHeapSlackKb = 3 * 1024;
};

struct SoakReport {
    uint64_t frames = 0;
    int runs = 0, deaths = 0, revives = 0, bestScore = 0;
    int warmUpNodesMost = 0, nodesMost = 0, nodesLeast = -1;
    long warmUpResidentKb = 0, residentMostKb = 0;
    long warmUpLiveHeapKb = -1, liveHeapMostKb = -1;
    std::vector<std::string> problems;

    std::string summary() const;
};

// Resident memory of the process in KiB (0 when /proc/self/statm cannot be read).
long residentKb();
// False under AddressSanitizer, whose quarantine of freed blocks keeps the resident memory
// growing (up to its limit) whatever the program does; the live heap is judged there.
bool residentIsJudged();
// Bytes the process has allocated and not freed, in KiB: AddressSanitizer's count in a sanitizer
// build (freed blocks waiting in its quarantine are not counted), else the C library's.
long liveHeapKb();

SoakReport soakMechanic(InProcessApp& app, const SoakOptions& options);

// The app for a soak of `mechanic`: stage 1 plays it with a target out of reach.
AppOptions soakAppOptions(int mechanic);

}  // namespace monkey
