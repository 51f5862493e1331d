#include "platform/file_mask.h"

#include <atomic>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr mode_t kPrivateMask = 077;
// The mask the process started with; unset (-1) until use_private_file_mask.
std::atomic<int> g_user_mask{-1};

} // namespace

void use_private_file_mask() {
    mode_t found = ::umask(kPrivateMask);
    int unset = -1;
    g_user_mask.compare_exchange_strong(unset, static_cast<int>(found));
    ::umask(found | kPrivateMask);
}

UserFileMask::UserFileMask() {
    int user = g_user_mask.load();
    m_private = ::umask(user < 0 ? 022 : static_cast<mode_t>(user));
    if (user < 0)
        ::umask(m_private);
}

UserFileMask::~UserFileMask() {
    ::umask(m_private);
}

} // namespace platform
