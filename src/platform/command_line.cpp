/*
 * Recovers the program's arguments from procfs, so callers need no argv from main.
 */
#include "platform/command_line.h"

#include <fstream>
#include <iterator>

namespace platform {

std::vector<std::string> own_arguments() {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        // A last argument without its NUL still counts; empty arguments are kept, so "a\0\0b\0"
        // gives "a", "" and "b".
        if (end == std::string::npos)
            end = raw.size();
        args.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

} // namespace platform
