/*
 * Builds an empty metafile and returns it as a plain TGraphic.
 */
#include "platform/metafile/metafile_factory.h"

#include "platform/metafile/metafile.h"

namespace swivex {

std::unique_ptr<TGraphic> CreateMetafileGraphic() { return std::make_unique<TMetafile>(); }

} // namespace swivex
