/*
 * Keeps a tree of components in which an owner deletes what it owns. The owner holds its
 * components in insertion order in components_ and by folded name in named_; Insert, Remove and
 * SetName keep the two in step. The designing state passes from owner to owned, at construction
 * and later through SetDesigning.
 */
#include "platform/components/component.h"

#include <algorithm>
#include <iterator>

#include "platform/components/class_info.h"
#include "platform/components/component_errors.h"
#include "platform/components/identifier.h"

namespace swivex {

const std::any* THandlerTable::Find(std::string_view name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

TComponent::TComponent(TComponent* owner) {
    if (owner) {
        owner->Insert(this);
        if (owner->InState(csDesigning)) {
            state_ |= csDesigning;
        }
    }
}

TComponent::~TComponent() {
    state_ |= csDestroying;
    DestroyComponents();
    if (owner_) {
        owner_->Remove(this);
    }
}

void TComponent::DestroyComponents() {
    state_ |= csDestroying;
    named_.clear();
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Without an owner the child's destructor skips Remove, since it has already left both
        // containers.
        last->owner_ = nullptr;
        delete last;
    }
}

void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
    if (!component->name_.empty()) named_.emplace(FoldedIdent(component->name_), component);
}

void TComponent::Remove(TComponent* component) {
    // Components mostly go last created first: searched from the back.
    auto it = std::find(components_.rbegin(), components_.rend(), component);
    if (it != components_.rend()) {
        // Turns the reverse iterator into a forward one to the same element: in {a, b, c} with it
        // on b, next is on a and its base points at b.
        components_.erase(std::next(it).base());
    }
    if (!component->name_.empty()) {
        auto named = named_.find(FoldedIdent(component->name_));
        // Insert keeps an earlier entry of the same name, so the entry may belong to another
        // component and must then stay.
        if (named != named_.end() && named->second == component) named_.erase(named);
    }
    component->owner_ = nullptr;
}

void TComponent::SetName(std::string name) {
    if (name == name_) {
        return;
    }
    if (!name.empty() && !IsValidIdent(name)) {
        throw EComponentError("\"" + name + "\" is not a valid component name");
    }
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        // Finding itself is no clash: edit1 may become Edit1.
        if (other && other != this) {
            throw EComponentError("A component named " + name + " already exists");
        }
    }
    if (owner_) {
        // The old key goes before the new one comes: edit1 and Edit1 fold alike, and the other
        // order would drop the component from the index.
        if (!name_.empty()) owner_->named_.erase(FoldedIdent(name_));
        if (!name.empty()) owner_->named_[FoldedIdent(name)] = this;
    }
    name_ = std::move(name);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    auto it = named_.find(FoldedIdent(name));
    return it == named_.end() ? nullptr : it->second;
}

void TComponent::SetDesigning(bool designing) {
    if (designing) {
        state_ |= csDesigning;
    } else {
        state_ &= ~static_cast<TComponentState>(csDesigning);
    }
    for (TComponent* c : components_) {
        c->SetDesigning(designing);
    }
}

const TClassInfo& TComponent::ClassInfo() const {
    return TComponentClassInfo();
}

const char* TComponent::ClassName() const {
    return ClassInfo().name.c_str();
}

void TComponent::Loaded() {
    // Clears both flags on this component alone; owned ones keep theirs.
    state_ &= ~static_cast<TComponentState>(csLoading | csReading);
}

} // namespace swivex
