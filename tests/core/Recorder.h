/*
 * Provides a script that turns the callbacks and operations it receives into text entries, so a
 * test can compare a whole run with an expected list. Lifecycle hooks and bound operations all
 * pass through note(), which puts the label in front and appends to the journal. The journal is
 * held by shared pointer, so several recorders can write into one and a test can keep it after the
 * script is gone.
 */
#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptOf.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A script that writes every call it receives, as "label:call", into a shared journal.
class Recorder : public core::ScriptOf<Recorder> {
public:
    static constexpr std::string_view kClassName = "Recorder";

    Recorder() = default;
    // Through addComponent, so that the journal is in place before onCreate runs.
    Recorder(std::string label_, std::shared_ptr<std::vector<std::string>> journal_)
        : journal(std::move(journal_)), label(std::move(label_)) {}

    // The journal without lifecycle entries: the operations that were called.
    static std::vector<std::string> callsIn(const std::vector<std::string>& journal) {
        std::vector<std::string> out;
        for (const std::string& e : journal) {
            // Compares what follows the first colon, so "r:update" is dropped while "r:count 7"
            // stays. Labels must therefore hold no colon. Without a colon, npos + 1 wraps to 0 and
            // the whole entry is compared.
            const std::string what = e.substr(e.find(':') + 1);
            if (what != "create" && what != "start" && what != "update" && what != "fixed" && what != "late" &&
                what != "destroy")
                out.push_back(e);
        }
        return out;
    }
    static void bind(core::Bindings& b) {
        b.add("ping", &Recorder::ping);
        b.add("count", &Recorder::count);
        b.add("say", &Recorder::say);
    }

    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    std::string label = "r";
    // Switches off the fixed, update and late entries together; create, start and destroy are
    // still written.
    bool recordSteps = true;
    bool recordFixed = true;
    // Runs inside the frame step, after it is recorded.
    std::function<void(Recorder&)> onStep;
    int steps = 0;
    int lastCount = 0;
    std::string lastSaid;

    void ping() { note("ping"); }
    void count(int n) {
        lastCount = n;
        note("count " + std::to_string(n));
    }
    void say(const std::string& text) {
        lastSaid = text;
        note("say " + text);
    }
    void note(const std::string& what) { journal->push_back(label + ":" + what); }

protected:
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onFixedUpdate() override {
        if (recordSteps && recordFixed) note("fixed");
    }
    void onUpdate() override {
        // Counted before onStep and regardless of recordSteps, so a step that throws is still
        // included.
        ++steps;
        if (recordSteps) note("update");
        if (onStep) onStep(*this);
    }
    void onLateUpdate() override {
        if (recordSteps) note("late");
    }
    void onDestroy() override { note("destroy"); }
    void onContact(core::GameObject& other) override { note("contact " + other.tag()); }
    void onTriggerEnter(core::GameObject& other) override {
        // Written before the throw, so the journal shows the call even when the handler fails.
        note("trigger " + other.tag());
        if (other.compareTag("boom")) throw std::runtime_error("bad trigger");
    }
};
