#include "platform/output_capture.h"

#include <unistd.h>

#include <iostream>

namespace plenvix {

OutputCapture::OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    file_ = std::tmpfile();  // deleted when closed
    if (!file_) return;
    saved_out_ = dup(STDOUT_FILENO);
    saved_err_ = dup(STDERR_FILENO);
    int fd = fileno(file_);
    if (dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

OutputCapture::~OutputCapture() {
    if (!file_) return;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    if (saved_out_ >= 0) dup2(saved_out_, STDOUT_FILENO), close(saved_out_);
    if (saved_err_ >= 0) dup2(saved_err_, STDERR_FILENO), close(saved_err_);
    std::fclose(file_);
}

std::string OutputCapture::take() {
    std::string out;
    if (!file_) return out;
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    int fd = fileno(file_);
    char buf[4096];
    for (;;) {
        ssize_t n = pread(fd, buf, sizeof buf, static_cast<off_t>(read_));
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        read_ += n;
    }
    return out;
}

}  // namespace plenvix
