// The desktop entry point run in this process (support/HeadlessApp.h), and the pictures it saves.
#pragma once

#include <string>
#include <vector>

#include "support/HeadlessApp.h"

namespace desktoptest {

using testsupport::runDesktopWith;

// Pixels of a PNG as RGBA rows; false when it cannot be read.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};
bool loadPng(const std::string& path, Image& out);

}  // namespace desktoptest
