#pragma once
// The builder function of each kind of view that fills a folder of the KML
// document (common/views.h names the views and their kinds).
#include <filesystem>

#include "views/builders.h"

namespace plenvix {

using KmlBuilder = Built (*)(const std::filesystem::path&, const Calculation&, KML_File&, Host&, const Reading&);

// The line builder for every kind that draws no folder of its own (GPX
// writes a document of its own, the report a page).
KmlBuilder kml_builder(Builder kind);

}  // namespace plenvix
