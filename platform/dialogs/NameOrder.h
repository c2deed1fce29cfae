#pragma once

#include <string>
#include <string_view>

namespace dialogs {

// The order the file browser lists names in: by letter ignoring case (ASCII, Latin-1 and
// Latin Extended-A letters fold to lower case), then by the bytes as written so that the
// order is total. Names are UTF-8; bad bytes compare as themselves.
class NameOrder {
public:
    static bool less(std::string_view a, std::string_view b);
    // The code points of the name with case folded.
    static std::u32string folded(std::string_view utf8);
};

}  // namespace dialogs
