#pragma once

#include <string>
#include <string_view>

namespace dialogs {

// The order the file browser lists names in, as people read them: case and accents do not
// count ("émile" sits with "Emile", "Über" with "uber"; Unicode case folding and compatibility
// decomposition through utf8proc, marks dropped), and runs of digits compare as numbers
// ("Track 2" before "Track 10"). Names equal that way go by their bytes as written, so that
// the order is total. Names are UTF-8; bad bytes sort after every letter, as themselves.
class NameOrder {
public:
    static bool less(std::string_view a, std::string_view b);

    // The name as it compares: folded text, with each digit run's value kept to compare by.
    // Worth making once per name when sorting many.
    class Key {
    public:
        explicit Key(std::string_view utf8);
        bool operator<(const Key& other) const;

    private:
        // The folded code points.
        std::u32string folded_;
        std::string bytes_;
    };

    // The code points of the name with case and accents folded.
    static std::u32string folded(std::string_view utf8);
};

}  // namespace dialogs
