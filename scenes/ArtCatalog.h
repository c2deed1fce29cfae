#pragma once

// Asks ArtShelf for every picture the game paints: each icon, and whatever the start-up, menu
// and gameplay scenes use, found by building them once in an engine of its own (headless,
// preferences in memory, no current store afterwards). The painting tool and the shipped pictures' check start here.
class ArtCatalog {
public:
    static void askForEverything();
};
