#pragma once

#include "music/MusicPlayer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The playlist as the one JSON text kept under "Playlist". Stored files rely on its exact bytes:
// compact, one object per entry in list order, always these seven members in this order:
//   {"showContents":B,"audioClip":null|{"length":F,"ambisonic":false,"name":S},
//    "audioType":I,"url":S|null,"icon":null,"name":S|null,"type":0|1}
// An empty url or name is written as null.
//
// Strings: only the quotation mark, the backslash and U+0000..U+001F are escaped (\" \\ \b \f
// \n \r \t, the rest as \u00xx in lower-case hex); everything else, "/" and UTF-8 included,
// goes out as it is. Bytes that are not valid UTF-8 are each written as U+FFFD, so one badly
// named file never costs the rest of the list.
class PlayListJson {
public:
    struct ReadResult {
        std::vector<std::shared_ptr<MusicPlayer::MusicClip>> clips;
        // False when the text is not JSON or not an array; clips is then empty.
        bool readable = true;
        // Why the text could not be read; empty when it could.
        std::string problem;
    };

    // A null pointer in the list is left out.
    static std::string write(const MusicPlayer::MusicClips& clips);

    // Tolerant: every record starts from the MusicClip defaults and takes each member that has
    // the expected JSON type; a missing or mistyped member keeps its default, unknown members
    // are ignored, entries that are not objects are skipped. "audioClip" and "icon" are never
    // read (the caller reloads the audio from the url). A "type" other than 0 or 1, or an
    // "audioType" outside 32 bits, keeps the default. Empty text is an empty list. Never throws.
    static ReadResult read(std::string_view text) noexcept;

    // An audio length as stored: 7 significant digits, or 9 when 7 do not read back to the
    // same float; always positional (10000000.0, not 1E+07) so any JSON reader takes it as the
    // plain number; ".0" added to whole numbers. Not-finite values, which no clip has, are
    // written as 0.0 to keep the text JSON.
    static std::string formatLength(float seconds);
};
