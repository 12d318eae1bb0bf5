#pragma once
// The test runner's own streams while a test has redirected descriptors 1
// and 2 (the window's log captures them): its reports go where the process
// started writing.
namespace plenvix::test {

// Keeps copies of descriptors 1 and 2 as they are now; call it before any
// test runs. Later calls change nothing.
void keep_original_streams();

// While alive, descriptors 1 and 2 are the kept ones again; afterwards
// they are whatever they were before.
class OriginalStreams {
public:
    OriginalStreams();
    ~OriginalStreams();
    OriginalStreams(const OriginalStreams&) = delete;
    OriginalStreams& operator=(const OriginalStreams&) = delete;

private:
    int out_ = -1;
    int err_ = -1;
};

}  // namespace plenvix::test
