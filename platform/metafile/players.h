#pragma once
// The record interpreters of both formats and the work budget they share.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/metafile/metafile_document.h"
#include "platform/metafile/play_device.h"

namespace swivex::metafile {

// Counts the work of one play; a file whose work passes the limit is refused.
class WorkBudget {
public:
    void Add(uint64_t units);
    uint64_t Used() const { return used_; }

private:
    uint64_t used_ = 0;
};

void PlayWmf(std::span<const uint8_t> file, const std::vector<MetafileRecord>& records, uint32_t objectSlots,
             PlayDevice& device, WorkBudget& budget);
void PlayEmf(std::span<const uint8_t> file, const std::vector<MetafileRecord>& records, uint32_t objectSlots,
             PlayDevice& device, WorkBudget& budget);

} // namespace swivex::metafile
