/*
 * Drives a native file dialog by polling the display for a viewable window with a given title,
 * then focusing it and sending keys until that window is no longer viewable. Visibility is asked
 * of the X server afresh on each poll, so only the window id is carried from one round of typing
 * to the next.
 */
#include "support/file_chooser.h"

#include "support/process_harness.h"
#include "support/x11_input.h"

#include <thread>

namespace testing_support {

using namespace std::chrono_literals;

namespace {

// A window that no longer exists counts as not shown, just as an unmapped one does.
bool shown(const Env& env, const std::string& window) {
    auto area = window_area(env.at("DISPLAY"), window);
    return area && area->viewable;
}

} // namespace

std::string wait_for_shown_window(const Env& env, const std::string& title,
                                  std::chrono::milliseconds timeout) {
    std::string found;
    wait_until(
        [&] {
            for (const auto& id : window_ids_titled(env, title))
                if (shown(env, id)) {
                    found = id;
                    return true;
                }
            return false;
        },
        timeout, 100ms);
    return found;
}

bool choose_in_file_chooser(const Env& env, const std::string& title, const std::string& path,
                            std::chrono::milliseconds timeout) {
    const std::string& display = env.at("DISPLAY");
    // Set before the wait for the window, so time spent waiting leaves less for typing.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string window = wait_for_shown_window(env, title, timeout);
    while (!window.empty() && std::chrono::steady_clock::now() < deadline) {
        // Keys typed before the dialog has drawn itself once can be lost.
        std::this_thread::sleep_for(500ms);
        focus_window(display, window);
        press_key(display, "ctrl+l");
        press_key(display, "ctrl+a");
        type_text(display, path);
        press_key(display, "Return");
        if (wait_until([&] { return !shown(env, window); }, 10s, 100ms))
            return true;
    }
    return false;
}

} // namespace testing_support
