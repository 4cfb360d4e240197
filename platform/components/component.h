#pragma once
// TComponent: a named object with an owner that destroys it, a component state, and the
// table of named event handlers that a stored description binds to.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace swivex {

struct TClassInfo;

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,    // stored properties are being read; cleared by Loaded
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,  // the component lives in a form designer
};
using TComponentState = uint32_t; // a set of TComponentStateFlag bits

// Handlers an owner offers to a stored description, by name. Each holds the event's
// std::function type (TNotifyEvent, TMouseEvent, ...); binding checks the type.
class THandlerTable {
public:
    template <class F>
    void Add(std::string name, F handler) {
        handlers_[std::move(name)] = std::any(std::move(handler));
    }
    const std::any* Find(std::string_view name) const;

private:
    std::map<std::string, std::any, std::less<>> handlers_;
};

class TComponent : public TPersistent {
public:
    // owner may be null; an owner destroys what it owns, last created first.
    explicit TComponent(TComponent* owner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    const std::string& Name() const { return name_; }
    // A valid identifier (or empty), unique among the owner's components; otherwise
    // EComponentError and the name stays.
    void SetName(std::string name);

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    TComponent* FindComponent(std::string_view name) const; // case-insensitive, like the reader

    int32_t Tag() const { return tag_; }
    void SetTag(int32_t tag) { tag_ = tag; }

    TComponentState ComponentState() const { return state_; }
    bool InState(TComponentStateFlag flag) const { return (state_ & flag) != 0; }
    // Puts this component and everything it owns into (or out of) design mode.
    void SetDesigning(bool designing);

    THandlerTable& Handlers() { return handlers_; }
    const THandlerTable& Handlers() const { return handlers_; }

    // The class's name and published properties.
    virtual const TClassInfo& ClassInfo() const;
    const char* ClassName() const;

    // The reader's entry points: loading begins before the first stored property and ends
    // with Loaded, once every component of the description has been read.
    void BeginLoading() { state_ |= csLoading | csReading; }
    virtual void Loaded();

protected:
    // Destroys the owned components, last created first. Safe to call more than once; a
    // derived class calls it early in its destructor so its parts outlive what it owns.
    void DestroyComponents();

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    std::string name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_; // owned, creation order
    // The named ones among them by folded name, so that naming one more stays cheap.
    std::unordered_map<std::string, TComponent*> named_;
    int32_t tag_ = 0;
    TComponentState state_ = 0;
    THandlerTable handlers_;
};

} // namespace swivex
