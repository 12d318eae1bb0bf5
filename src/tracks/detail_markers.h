#pragma once
// The markers that end the detail track: the pauses over a minute and the
// extremes.
#include <string_view>

#include "common/calculation.h"
#include "common/host.h"
#include "fixes/detail_records.h"
#include "fixes/pauses.h"
#include "kml/kml_file.h"

namespace plenvix {

// The shown pauses, into the open "Details" folder.
void write_pause_markers(const PauseTracker& pauses, std::string_view description, KML_File& kml, Host& host);

// The highest speed, the lowest and the highest altitude.
void write_maxima_markers(const Maxima& Max, const DetailStyles& styles, std::string_view description,
                          KML_File& kml, Host& host);

}  // namespace plenvix
