// Runs a shell command and answers what it printed on standard output.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

inline std::string runCommandOutput(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

}  // namespace testsupport
