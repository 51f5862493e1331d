#pragma once

// A shared library of X (libX11, libXtst) loaded for the length of one call, and a connection to a display
// opened on it, so that the tests link no X library.

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <string>

namespace testing_support {

class XLibrary {
public:
    explicit XLibrary(const char* soname = "libX11.so.6") : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    ~XLibrary() {
        if (m_handle)
            dlclose(m_handle);
    }
    XLibrary(const XLibrary&) = delete;
    XLibrary& operator=(const XLibrary&) = delete;

    template <typename Function>
    Function* get(const char* name) const {
        return m_handle ? reinterpret_cast<Function*>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};

// Runs `use` on a connection to `display_name`; false when libX11 or the display is not there.
template <typename Use>
bool with_display(const XLibrary& x, const std::string& display_name, Use use) {
    auto open_display = x.get<Display*(const char*)>("XOpenDisplay");
    auto close_display = x.get<int(Display*)>("XCloseDisplay");
    if (!open_display || !close_display)
        return false;
    Display* display = open_display(display_name.c_str());
    if (!display)
        return false;
    bool done = use(display);
    close_display(display);
    return done;
}

inline Window window_of(const std::string& window_text) {
    return std::stoul(window_text, nullptr, 16);
}

} // namespace testing_support
