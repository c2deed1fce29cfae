#pragma once

namespace sdk {

// What the game services client is started with. The game sets no option, so every one is at
// the services' default; the builder is kept so that the call reads the way it does on a phone.
class ClientConfiguration {
public:
    class Builder {
    public:
        ClientConfiguration build() const { return ClientConfiguration(); }
    };
};

}  // namespace sdk
