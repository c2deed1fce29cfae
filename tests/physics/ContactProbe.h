/*
 * Records the physics callbacks an object receives as text lines in a journal that several probes
 * can share, so the order of calls across objects can be checked.
 */
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/ScriptOf.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Writes "label:contact Other" and "label:trigger Other" for every call it receives.
class ContactProbe : public core::ScriptOf<ContactProbe> {
public:
    static constexpr std::string_view kClassName = "ContactProbe";

    ContactProbe() = default;
    ContactProbe(std::string label_, std::shared_ptr<std::vector<std::string>> journal_)
        : journal(std::move(journal_)), label(std::move(label_)) {}

    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::string label;
    std::function<void(ContactProbe&, core::GameObject&)> onTrigger;

protected:
    void onContact(core::GameObject& other) override { journal->push_back(label + ":contact " + other.name()); }
    void onTriggerEnter(core::GameObject& other) override {
        journal->push_back(label + ":trigger " + other.name());
        // Runs after the line is written, so a callback that destroys this object cannot lose the
        // entry.
        if (onTrigger) onTrigger(*this, other);
    }
};

}  // namespace testing_support
