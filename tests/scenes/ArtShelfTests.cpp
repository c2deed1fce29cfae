#include "platform/core/AssetPaths.h"
#include "tests/support/TempFolder.h"
#include "platform/core/LogCapture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpritePrefetch.h"
#include "scenes/ArtCatalog.h"
#include "scenes/ArtShelf.h"
#include "scenes/IconPainter.h"
#include "scenes/MenuArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ArtShelfTest : public ::testing::Test {
protected:
    core::LogCapture log;
    const fs::path shipped = core::AssetPaths::resolve("art");

    testing_support::TempFolder temp;

    void TearDown() override { ArtShelf::setFolder(shipped); }

    fs::path scratch(const std::string& name) const {
        const fs::path dir = temp / ("art-shelf-" + name);
        fs::create_directories(dir);
        return dir;
    }
    bool logged(const std::string& words) const { return log.contains(words); }
};

// The largest difference of one channel between two pictures of the same size, else 256.
int largestDifference(const ui::Sprite& a, const ui::Sprite& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.pixels().size() != b.pixels().size()) return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        most = std::max(most, std::abs(int(a.pixels()[i]) - int(b.pixels()[i])));
    return most;
}

// The pictures in assets/art are what the painters make today, one each for every picture the
// scenes and the icon set ask for, and none besides: a painter changed without
// tools/paint-art.sh fails here. (A channel may round one step apart on another maths library.)
TEST_F(ArtShelfTest, ShippedPicturesAreWhatThePaintersMakeAndAllThatIsAskedFor) {
    ArtShelf::setFolder(shipped);
    ArtCatalog::askForEverything();
    EXPECT_TRUE(ArtShelf::paintedAtRunTime().empty()) << "not shipped, first: " << ArtShelf::paintedAtRunTime().front();
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().extension() == ".png") files.insert(entry.path().stem().string());
    std::set<std::string> asked;
    for (const auto& [key, paint] : ArtShelf::asked()) {
        asked.insert(key);
        const auto painted = paint();
        const auto loaded = ArtShelf::get(key, paint);
        ASSERT_TRUE(painted && loaded) << key;
        EXPECT_LE(largestDifference(*painted, *loaded), 1)
            << key << " differs from its painter: run tools/paint-art.sh";
    }
    EXPECT_EQ(files, asked) << "shipped pictures nobody asks for, or asked for and not shipped";
    // Every icon, the three world cards, the backdrops of the menu's panels and the start-up's.
    EXPECT_GE(asked.size(), static_cast<std::size_t>(IconPainter::kIconCount) + 3 + 5);
}

// Asked-for pictures come decoded by the worker, which went through the whole folder; the
// decoded copies are the painters' pictures.
TEST_F(ArtShelfTest, TheWorkerDecodesTheFolderAheadOfTheMenu) {
    ArtShelf::setFolder(shipped);
    MenuArt::glow();
    ArtShelf::finishDecodingAhead();
    const auto ahead = ArtShelf::decodedAhead();
    EXPECT_GE(ahead.size(), 40u);
    EXPECT_NE(std::find(ahead.begin(), ahead.end(), "world-snow"), ahead.end());
    const auto snow = MenuArt::world(0);
    ArtShelf::setFolder({});
    EXPECT_LE(largestDifference(*snow, *MenuArt::world(0)), 1);
    EXPECT_FALSE(ArtShelf::paintedAtRunTime().empty());
}

// Each picture the worker decodes is handed on for the renderer to upload ahead: the very
// sprite the menu is given later, icons with mipmaps (drawn smaller than they are), the large
// stretched backdrops without.
TEST_F(ArtShelfTest, DecodedPicturesAreWantedOnTheGpuAhead) {
    ui::SpritePrefetch& wanted = ui::SpritePrefetch::shared();
    wanted.clear();
    ArtShelf::setFolder(shipped);
    MenuArt::glow();
    ArtShelf::finishDecodingAhead();
    std::map<std::uint64_t, bool> mipmapsById;
    std::vector<std::shared_ptr<const ui::Sprite>> held;  // keeps them alive while read
    for (auto w = wanted.next(); auto sprite = w.sprite.lock(); w = wanted.next()) {
        mipmapsById[sprite->id()] = w.mipmaps;
        held.push_back(sprite);
    }
    EXPECT_EQ(mipmapsById.size(), ArtShelf::decodedAhead().size());
    const auto snow = MenuArt::world(0);
    const auto hills = MenuArt::hills({0.6f, 0.4f, 0.7f}, {0.4f, 0.3f, 0.6f}, {0.2f, 0.2f, 0.4f});
    const auto star = IconPainter::get(IconPainter::Icon::Star);
    ASSERT_TRUE(mipmapsById.count(snow->id()));
    EXPECT_FALSE(mipmapsById[snow->id()]);
    ASSERT_TRUE(mipmapsById.count(star->id()));
    EXPECT_TRUE(mipmapsById[star->id()]);
    // Not shipped with these colours: painted on the spot, so never in the list.
    EXPECT_FALSE(mipmapsById.count(hills->id()));
}

// A damaged or missing file loses nothing: the picture is painted instead, and the log says
// which and why.
TEST_F(ArtShelfTest, ADamagedOrMissingPictureIsPaintedAndNamed) {
    const fs::path dir = scratch("damaged");
    std::ofstream(dir / "glow.png") << "not a picture";
    std::ofstream(dir / "tutorial-track.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "cut short";
    ArtShelf::setFolder({});
    const auto glowPainted = MenuArt::glow();
    const auto trackPainted = MenuArt::tutorialTrack();
    const auto playPainted = IconPainter::get(IconPainter::Icon::Play);
    ArtShelf::setFolder(dir);
    const auto glow = MenuArt::glow();
    const auto track = MenuArt::tutorialTrack();
    const auto play = IconPainter::get(IconPainter::Icon::Play);
    for (const auto& [made, painted] : {std::pair{glow, glowPainted}, {track, trackPainted}, {play, playPainted}}) {
        ASSERT_TRUE(made && made->readable());
        EXPECT_EQ(largestDifference(*made, *painted), 0);
    }
    EXPECT_EQ(ArtShelf::paintedAtRunTime(), (std::vector<std::string>{"glow", "tutorial-track", "icon-1"}));
    EXPECT_TRUE(logged("glow.png")) << "the damaged file is named";
    EXPECT_TRUE(logged("tutorial-track.png"));
    EXPECT_TRUE(logged("'icon-1' is not among the shipped pictures"));
    // Asked again, each is the same picture, not painted twice.
    EXPECT_EQ(MenuArt::glow(), glow);
    EXPECT_EQ(ArtShelf::paintedAtRunTime().size(), 3u);
}

}  // namespace
