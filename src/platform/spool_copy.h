#pragma once
// What a builder put aside in a spool goes into the document after all,
// in pieces, with the pump between them.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/host.h"
#include "platform/spool.h"

namespace plenvix {

template <class Write>
void copy_spool(Spool& spool, Host& host, Write write) {
    spool.rewind();
    std::string block(std::size_t{1} << 16, '\0');
    while (std::size_t n = spool.read(block.data(), block.size())) {
        host.pump();
        write(std::string_view(block.data(), n));
    }
}

}  // namespace plenvix
