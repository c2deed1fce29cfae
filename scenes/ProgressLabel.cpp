/*
 * Reads a stored count each frame and shows it as text and as a bar's fill.
 */
#include "scenes/ProgressLabel.h"

#include "platform/storage/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

void ProgressLabel::onUpdate() {
    // A negative total is raised to 0 because std::clamp needs its lower bound not above its
    // upper.
    const int done = std::clamp(storage::PrefsStore::of(engine()).getInt(key), 0, std::max(of, 0));
    if (ui::Text* text = label.get()) text->text = std::to_string(done) + " / " + std::to_string(of) + suffix;
    if (ui::Image* image = bar.get())
        image->setFillAmount(of > 0 ? static_cast<float>(done) / static_cast<float>(of) : 0.0f);
}
