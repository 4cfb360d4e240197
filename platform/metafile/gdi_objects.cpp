/*
 * Keeps created drawing objects in a fixed number of slots as shared, immutable values, so a
 * reference from Get outlives the slot being emptied or refilled.
 */
#include "platform/metafile/gdi_objects.h"

namespace swivex::metafile {

bool ObjectTable::AddLowest(GdiObject object) {
    for (ObjectRef& slot : slots_) {
        if (!slot) {
            slot = std::make_shared<const GdiObject>(std::move(object));
            return true;
        }
    }
    return false;
}

bool ObjectTable::Put(uint32_t index, GdiObject object) {
    if (index >= slots_.size()) return false;
    slots_[index] = std::make_shared<const GdiObject>(std::move(object));
    return true;
}

void ObjectTable::Remove(uint32_t index) {
    if (index < slots_.size()) slots_[index].reset();
}

ObjectRef ObjectTable::Get(uint32_t index) const {
    // An emptied slot and an index past the end both give null.
    return index < slots_.size() ? slots_[index] : nullptr;
}

} // namespace swivex::metafile
