#include "platform/original_streams.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define write _write
#else
#include <unistd.h>
#endif

namespace plenvix {
namespace {

struct Kept {
    int out = -1;
    int err = -1;
};

Kept& kept() {
    static Kept k{dup(1), dup(2)};
    return k;
}

void flush_all() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // namespace

void keep_original_streams() { kept(); }

void write_original_error(std::string_view text) {
    int fd = kept().err;
    if (fd < 0) return;
    while (!text.empty()) {
        auto n = write(fd, text.data(), static_cast<unsigned>(text.size()));
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

OriginalStreams::OriginalStreams() {
    flush_all();
    out_ = dup(1);
    err_ = dup(2);
    if (kept().out >= 0) dup2(kept().out, 1);
    if (kept().err >= 0) dup2(kept().err, 2);
}

OriginalStreams::~OriginalStreams() {
    flush_all();
    if (out_ >= 0) dup2(out_, 1), close(out_);
    if (err_ >= 0) dup2(err_, 2), close(err_);
}

}  // namespace plenvix
