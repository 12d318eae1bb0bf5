#pragma once
// Standard output and standard error (the C streams, std::cout/std::cerr and
// whatever the toolkit prints) redirected into an anonymous file, so that a
// window can show them in its log. A file, not a pipe: a writer never blocks
// when nobody reads for a while.
#include <cstdio>
#include <string>

namespace plenvix {

class OutputCapture {
public:
    OutputCapture();   // from here on, descriptors 1 and 2 write into the file
    ~OutputCapture();  // gives them back
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    bool active() const { return file_ != nullptr; }
    // What was written since the last call.
    std::string take();

private:
    std::FILE* file_ = nullptr;
    int saved_out_ = -1;
    int saved_err_ = -1;
    long long read_ = 0;
};

}  // namespace plenvix
