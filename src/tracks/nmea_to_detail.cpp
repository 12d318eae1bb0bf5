#include "tracks/builders.h"

namespace plenvix {

void NMEA_to_Detail(const std::filesystem::path&, std::string_view, KML_File&, Host&) {}

}  // namespace plenvix
