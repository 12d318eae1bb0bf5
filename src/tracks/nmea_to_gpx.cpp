/*
 * Raises Failure on every call; its arguments are unnamed and unread.
 */
#include "tracks/builders.h"

#include "platform/failure.h"

namespace plenvix {

std::string NMEA_to_GPX(const std::filesystem::path&, std::string_view, Host&) {
    throw Failure("GPX output is not available yet");
}

}  // namespace plenvix
