/*
 * Points descriptors 1 and 2 back at copies taken at the start, and in the destructor at what they
 * were before.
 */
#include "support/original_streams.h"

#include <cstdio>
#include <iostream>

#include "platform/descriptors.h"

namespace plenvix::test {
namespace {

struct Kept {
    int out = -1;
    int err = -1;
};

const Kept& kept() {
    static const Kept k{fd::dup(fd::standard_output), fd::dup(fd::standard_error)};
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

OriginalStreams::OriginalStreams() {
    // Text still buffered belongs to the streams in force until now, so it must leave before the
    // descriptors change.
    flush_all();
    out_ = fd::dup(fd::standard_output);
    err_ = fd::dup(fd::standard_error);
    if (kept().out >= 0) fd::dup2(kept().out, fd::standard_output);
    if (kept().err >= 0) fd::dup2(kept().err, fd::standard_error);
}

OriginalStreams::~OriginalStreams() {
    flush_all();
    fd::put_back(out_, fd::standard_output);
    fd::put_back(err_, fd::standard_error);
}

}  // namespace plenvix::test
