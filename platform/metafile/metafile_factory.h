#pragma once
// Where the format registry gets its metafile graphics, without knowing TMetafile.

#include <memory>

#include "platform/graphics/graphic.h"

namespace swivex {

// A new, empty metafile graphic: a TMetafile.
std::unique_ptr<TGraphic> CreateMetafileGraphic();

} // namespace swivex
