#pragma once
// Where the registry gets its metafile graphics ("wmf", "emf", class "TMetafile").

#include <memory>

#include "platform/graphics/graphic.h"

namespace swivex {

// A new, empty metafile graphic.
std::unique_ptr<TGraphic> CreateMetafileGraphic();

} // namespace swivex
