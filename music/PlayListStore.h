#pragma once

#include "music/MusicPlayer.h"

// What the playlist view stores its changed track list through. The music object is one and
// hands itself to the view when it builds it.
class PlayListStore {
public:
    virtual void SavePlayList(const MusicPlayer::MusicClips& playList) = 0;

protected:
    PlayListStore() = default;
    PlayListStore(const PlayListStore&) = default;
    PlayListStore& operator=(const PlayListStore&) = default;
    ~PlayListStore() = default;
};
