// Runs the desktop entry point in this process with a list of arguments.
#pragma once

#include <string>
#include <vector>

#include "engine/Application.h"

namespace desktoptest {

int runDesktopWith(const std::vector<std::string>& arguments, engine::Application& app);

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
