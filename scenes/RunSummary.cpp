/*
 * Turns a run's counters into the text of an end panel, afresh each frame. onUpdate gets them from
 * counters(), writes failReason into the one-line label if there is one, and stops there unless a
 * results holder is set. With a holder it takes the rows of targetRows, adds the coins and the
 * balance, and showRows fills the holder's children with them.
 */
#include "scenes/RunSummary.h"

#include "game/CarBehavior.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/storage/PrefsStore.h"

namespace {

std::string against(int value, int target) { return std::to_string(value) + " / " + std::to_string(target); }

}  // namespace

std::string RunSummary::failReason(const RunRecord::Counters& c) {
    // A wreck outranks missed targets. Below, a target met exactly counts as reached: 8 flags of 8
    // falls through to the checkpoints.
    if (c.wrecked) return "Your car was wrecked";
    if (c.drift < c.driftTarget) return "Drift points " + against(c.drift, c.driftTarget);
    if (c.flags < c.flagTarget) return "Flags " + against(c.flags, c.flagTarget);
    if (c.checkpoints < c.checkpointTarget) return "Checkpoints " + against(c.checkpoints, c.checkpointTarget);
    return "So close!";
}

std::vector<RunSummary::Row> RunSummary::targetRows(const RunRecord::Counters& c) {
    std::vector<Row> rows;
    // A target of zero gives no row, so a level that asks only for flags gets one row here.
    if (c.driftTarget > 0) rows.push_back({"Drift points", against(c.drift, c.driftTarget)});
    if (c.flagTarget > 0) rows.push_back({"Flags", against(c.flags, c.flagTarget)});
    if (c.checkpointTarget > 0) rows.push_back({"Checkpoints", against(c.checkpoints, c.checkpointTarget)});
    return rows;
}

RunRecord::Counters RunSummary::counters() const {
    const CarBehavior* car = engine().findObjectOfType<CarBehavior>();
    const RunRecord* kept = record.get();
    RunRecord::Counters c;
    // The live car serves only until a frame has been kept. With neither, every counter stays
    // zero, which reads as no target missed.
    if (kept && kept->kept()) c = kept->counters();
    else if (car) c = RunRecord::read(*car);
    // A wreck is final, whenever it came.
    if (car) c.wrecked = c.wrecked || RunRecord::read(*car).wrecked;
    return c;
}

void RunSummary::onUpdate() {
    const RunRecord::Counters c = counters();
    if (reason) reason->text = failReason(c);
    if (!results) return;
    std::vector<Row> rows = targetRows(c);
    int perLevel = GameManager::kCoinsPerLevel;
    if (const GameManager* manager = refs_.get(level, "level", gameObject())) perLevel = manager->Score_pnt;
    const int levelNumber = GUIManager::currentLevel();
    // At 100 a level, level 3 shows 300; a number below 1 shows 0.
    const int earned = levelNumber >= 1 ? perLevel * levelNumber : 0;
    rows.push_back({"Coins earned", "+" + std::to_string(earned)});
    // Read after the pay-out, which came in the frame the panel was shown.
    rows.push_back({"Total", std::to_string(SavedProgress(storage::PrefsStore::of(engine())).coins())});
    showRows(rows);
}

void RunSummary::showRows(const std::vector<Row>& rows) {
    core::GameObject& holder = *results;
    const std::size_t n = holder.childCount();
    // Rows beyond the holder's children are reported and left out; none are created for them.
    if (rows.size() > n)
        refs_.report("results has " + std::to_string(n) + " rows for " + std::to_string(rows.size()), gameObject());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < n; ++i) {
        core::GameObject& row = holder.child(i);
        const bool used = i < rows.size();
        row.setActive(used);
        if (!used) continue;
        ++shown;
        core::GameObject* name = row.findChild("Name");
        core::GameObject* value = row.findChild("Value");
        if (ui::Text* t = name ? name->getComponent<ui::Text>() : nullptr) t->text = rows[i].name;
        if (ui::Text* t = value ? value->getComponent<ui::Text>() : nullptr) t->text = rows[i].value;
    }
    // Counts the children filled, not the rows asked for, so the card fits what is visible: three
    // targets, coins and total make cardBase + 5 * rowHeight.
    if (ui::RectTransform* rect = card.get()) rect->sizeDelta.y = cardBase + rowHeight * static_cast<float>(shown);
}
