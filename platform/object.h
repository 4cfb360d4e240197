#pragma once
// The root of the platform's object model and its plain notification event.

#include <functional>

namespace swivex {

class TObject {
public:
    virtual ~TObject() = default;
};

// An object that can copy itself from another and be stored in a description.
class TPersistent : public TObject {};

// An event holds a callable bound to its receiver; it is given the firing object.
using TNotifyEvent = std::function<void(TObject* sender)>;

} // namespace swivex
