/*
 * Fills one text label with elapsed and total time, falling back to the label on its own object.
 */
#include "music/MusicTime.h"

#include "common/CommonUtil.h"
#include "platform/core/GameObject.h"

void MusicTime::onStart() {
    if (!timeText) timeText = gameObject().getComponent<ui::Text>();
}

void MusicTime::SetTime(float time, const std::string& totalTime) {
    if (ui::Text* label = timeText.get()) label->text = CommonUtil::TimeToString(time) + " / " + totalTime;
}
