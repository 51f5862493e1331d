#include "platform/file_mask.h"

#include <atomic>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr mode_t kPrivateMask = 077;
constexpr mode_t kUsualMask = 022;
// The mask the process started with; unset (-1) until use_private_file_mask.
std::atomic<int> g_user_mask{-1};

} // namespace

void use_private_file_mask() {
    mode_t found = ::umask(kPrivateMask);
    int unset = -1;
    g_user_mask.compare_exchange_strong(unset, static_cast<int>(found));
    ::umask(found | kPrivateMask);
}

mode_t user_file_mask() {
    int user = g_user_mask.load();
    return user < 0 ? kUsualMask : static_cast<mode_t>(user);
}

} // namespace platform
