#pragma once

namespace sdk {

// What a load asks the mobile network for. The game sets no option, so it carries none yet.
class AdRequest {
public:
    class Builder {
    public:
        AdRequest build() const { return AdRequest(); }
    };
};

}  // namespace sdk
