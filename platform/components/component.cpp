#include "platform/components/component.h"

#include <algorithm>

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
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) {
        components_.erase(it);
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
        if (other && other != this) {
            throw EComponentError("A component named " + name + " already exists");
        }
    }
    name_ = std::move(name);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (TComponent* c : components_) {
        if (SameIdent(c->name_, name)) {
            return c;
        }
    }
    return nullptr;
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
    state_ &= ~static_cast<TComponentState>(csLoading | csReading);
}

} // namespace swivex
