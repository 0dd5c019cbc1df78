/*
 * Appends text through plain system calls, reporting the first error met; text written before a
 * failure stays in the file.
 */
#include "platform/files/TextFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvane::platform {

bool LinuxTextFiles::appendText(const std::string& path, std::string_view text, std::string* why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    // A write may take part of the text: if 60 of 100 bytes go, the next starts at byte 60.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (why) *why = std::strerror(errno);
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && ok) {
        if (why) *why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace tolvane::platform
