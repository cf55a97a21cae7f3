// The folders the settings store makes for a private copy: a store is opened on a file another
// program holds exclusively with a change in its write-ahead log, so the store can only read it
// from a copy, while inotify watches a scratch $TMPDIR for the folders made in it.
#pragma once

#include <limits.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchDir.h"

namespace testsupport {

struct PrivateCopyWatch {
    std::vector<std::string> foldersMade;  // the names made in $TMPDIR, in order
    int valueRead = 0;                     // what the store read of the change in the log
};

inline PrivateCopyWatch watchPrivateCopyOfALockedStore() {
    PrivateCopyWatch seen;
    ScratchDir storeDir, temporary;
    ScopedEnvironment environment;
    environment.set("TMPDIR", temporary.path().c_str());
    const std::string path = storeDir.file(engine::SettingsStore::kFileName);
    {
        engine::SettingsStore store;
        store.open(path);
        store.setInt("count", 1);
    }
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(other,
                 "PRAGMA locking_mode=EXCLUSIVE; UPDATE settings SET value = 2 WHERE key = 'count'",
                 nullptr, nullptr, nullptr);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(watch, temporary.path().c_str(), IN_CREATE);
    {
        engine::SettingsStore store;
        store.open(path);
        seen.valueRead = store.getInt("count", 0);
    }
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    ssize_t n;
    while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_ISDIR) && event->len > 0) seen.foldersMade.push_back(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    sqlite3_close(other);
    return seen;
}

}  // namespace testsupport
