#pragma once

#include "platform/core/SceneRefCheck.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/RunRecord.h"

#include <string>
#include <string_view>
#include <vector>

class GameManager;

// What an end panel says about the run, refreshed every frame the panel shows. On the failed
// panel: why, in one line. On the complete panel: each target against its value, the coins
// the level paid and the balance after the pay-out. Reads the counters the run ended with
// (a RunRecord) and only reads: the outcome and the pay-out stay the level run's.
class RunSummary : public core::ScriptOf<RunSummary> {
public:
    static constexpr std::string_view kClassName = "RunSummary";

    struct Row {
        std::string name;
        std::string value;
        bool operator==(const Row&) const = default;
    };

    // "Your car was wrecked" when health ran out; otherwise the first target missed, in the
    // order drift points, flags, checkpoints ("Flags 3 / 8"); a run that missed none (no
    // level chosen) gets "So close!".
    static std::string failReason(const RunRecord::Counters& counters);
    // One row per target the level has, in the same order: {"Drift points", "1620 / 1500"}.
    static std::vector<Row> targetRows(const RunRecord::Counters& counters);

    core::Ref<RunRecord> record;
    // The failed panel's line.
    core::Ref<ui::Text> reason;
    // The complete panel's rows: each child carries a "Name" and a "Value" label. The targets
    // take the first rows, then the coins earned and the total; the rest are hidden, and the
    // card is `cardBase` plus `rowHeight` for each row shown.
    core::Ref<core::GameObject> results;
    core::Ref<ui::RectTransform> card;
    float cardBase = 0.0f;
    float rowHeight = 0.0f;
    // Its Score_pnt times the level number is what the level paid.
    core::Ref<GameManager> level;

protected:
    void onUpdate() override;

private:
    RunRecord::Counters counters() const;
    void showRows(const std::vector<Row>& rows);

    SceneRefCheck refs_{std::string(kClassName)};
};
