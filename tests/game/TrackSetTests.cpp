/*
 * Checks the track data for three environments, the geometry that samples a centre line, and the
 * parser that refuses bad data. Loading and parsing give an empty result and an error text on
 * failure. Flags, checkpoints, respawn marks and the finish are all distances along the centre
 * line, so they can be compared with each other and with the length. A track built by hand sets
 * its line and calls measure() before it is sampled.
 */
#include "game/TrackSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// What each level asks for: drift points, flags, checkpoints.
struct Targets {
    int drift, flags, checkpoints;
};
// Indexed by level - 1, so level 8 is entry 7: 5000 points, 5 flags and 5 checkpoints. The drift
// points also set a least length: the 8000 of level 10 need 8000 / 100 * 16 = 1280 m of line.
constexpr std::array<Targets, 10> kTargets{{{1500, 0, 0},
                                            {2500, 0, 0},
                                            {3500, 0, 0},
                                            {0, 5, 0},
                                            {0, 8, 0},
                                            {3000, 8, 0},
                                            {4000, 10, 0},
                                            {5000, 5, 5},
                                            {6000, 7, 7},
                                            {8000, 9, 9}}};

TEST(TrackSetTest, EveryShippedTrackCanBeDrivenToItsTargetsInOneRun) {
    for (const char* env : {"snow", "jungle", "desert"}) {
        std::string error;
        const auto set = TrackSet::load(TrackSet::fileFor(env), &error);
        // Has to be fatal, since the set is dereferenced right below; the parser's own text goes
        // into the failure.
        ASSERT_TRUE(set) << error;
        EXPECT_EQ(set->environment, env);
        // Starts again for each environment, so lengths are compared only within one set.
        float previousLength = 0;
        for (int k = 1; k <= TrackSet::kLevels; ++k) {
            const Track& t = set->tracks[static_cast<std::size_t>(k - 1)];
            const Targets& want = kTargets[static_cast<std::size_t>(k - 1)];
            SCOPED_TRACE(std::string(env) + " level " + std::to_string(k));
            // Enough collectables on the line, each passed before the finish.
            EXPECT_GE(static_cast<int>(t.flags.size()), want.flags);
            EXPECT_GE(static_cast<int>(t.checkpoints.size()), want.checkpoints);
            for (float d : t.flags) EXPECT_LT(d, t.finish - 20.0f);
            for (float d : t.checkpoints) EXPECT_LT(d, t.finish - 20.0f);
            // The finish is the end of the line, far from the spawn point.
            EXPECT_NEAR(t.finish, t.length(), 0.5f);
            // The straight distance from start to finish must be more than a quarter of the
            // length, as 0.5 * 0.5 = 0.25. A 1000 m track has to end over 250 m from its start,
            // which rules out a line that closes on itself.
            EXPECT_GT(glm::length(t.pointAt(t.finish) - t.pointAt(0)), 0.5f * t.length() * 0.5f);
            // Long enough to score the drift target at 100 points a second below 16 m/s.
            EXPECT_GE(t.length(), want.drift / 100.0f * 16.0f) << t.length();
            // Curves a car can take: no radius below 20 m.
            for (float d = 0; d < t.length(); d += 5.0f) ASSERT_LT(t.curvatureAt(d), 1.0f / 20.0f) << "at " << d;
            // Harder later: levels with more to collect are longer.
            if (k > 5) {
                // Level 6 is the first one compared, against level 5, whose length was stored
                // below although it was not compared itself.
                EXPECT_GT(t.length(), previousLength);
            }
            previousLength = t.length();
        }
    }
}

TEST(TrackSetTest, SamplingFollowsTheLine) {
    Track t;
    // Two legs of 10 m in an L, first along y and then along x. Distance 15 is therefore 5 m into
    // the second leg, at (5, 10).
    t.line = {{0, 0}, {0, 10}, {10, 10}};
    t.measure();
    EXPECT_FLOAT_EQ(t.length(), 20.0f);
    EXPECT_EQ(t.pointAt(5), glm::vec2(0, 5));
    EXPECT_EQ(t.pointAt(15), glm::vec2(5, 10));
    // Distances outside the line stop at its ends: -3 gives the first point and 99 the last.
    EXPECT_EQ(t.pointAt(-3), glm::vec2(0, 0));
    EXPECT_EQ(t.pointAt(99), glm::vec2(10, 10));
    EXPECT_EQ(t.directionAt(2), glm::vec2(0, 1));
    EXPECT_EQ(t.directionAt(12), glm::vec2(1, 0));
    // The point is 3 m from both legs, at distance 7 on the first and 13 on the second. With 5 as
    // the second argument the answer has to be 7.
    EXPECT_NEAR(t.nearestDistance({3, 7}, 5), 7.0f, 1e-4f);
    // The nearest point is (8, 10), 8 m into the second leg, so the distance is 10 + 8 = 18.
    EXPECT_NEAR(t.nearestDistance({8, 13}, 15), 18.0f, 1e-4f);
}

TEST(TrackSetTest, BadFilesAreRefusedWithTheTrackAndTheReason) {
    // Puts the given text in as the third of ten tracks, the other nine being well formed, so a
    // refusal must come from that track and the message can be checked for its number.
    auto withTrack = [](const std::string& track) {
        std::string tracks;
        for (int i = 1; i <= 10; ++i) {
            if (i > 1) tracks += ",";
            tracks +=
                i == 3 ? track
                       : "{\"level\":" + std::to_string(i) + ",\"width\":14,\"line\":[[0,0],[0,100]],\"finish\":100}";
        }
        return "{\"environment\":\"snow\",\"tracks\":[" + tracks + "]}";
    };
    struct Case {
        std::string text;
        const char* says;
    };
    // Each case pairs a text with a part of the message that tells which check refused it. In the
    // short tracks the line runs from (0, 0) to (0, 9) and is 9 m long, so a flag at 50 lies past
    // its end and a respawn mark at -1 before its start.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {"{\"environment\":\"snow\",\"tracks\":[]}", "needs exactly 10 tracks"},
        {withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0]],\"finish\":1}"), "track 3 needs a centre line"},
        {withTrack("{\"level\":3,\"width\":1,\"line\":[[0,0],[0,9]],\"finish\":9}"), "track 3 has a width"},
        {withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0],[0,9]],\"flags\":[50],\"finish\":9}"),
         "track 3 has a flag off the line"},
        {withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0],[0,9]],\"walls\":[[2,0]],\"finish\":9}"),
         "track 3 has a wall off the line or on no side"},
        {withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0],[0,9]],\"respawns\":[-1],\"finish\":9}"),
         "track 3 has a respawn mark off the line"},
        // Each point is a float, but the distance between them is not: every check along it would pass.
        {withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0],[3e38,0],[-3e38,0]],\"flags\":[1e38],\"finish\":9}"),
         "track 3 has a centre line too long to measure"},
        {withTrack("{\"level\":4,\"width\":14,\"line\":[[0,0],[0,9]],\"finish\":9}"), "track 3 is listed as level 4"},
        {withTrack("{\"level\":6e109,\"width\":14,\"line\":[[0,0],[0,9]],\"finish\":9}"), "out of range"},
        {withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0],[0,9]],\"walls\":[[2,-3e9]],\"finish\":9}"),
         "out of range"},
        {withTrack("{\"level\":3,\"width\":\"wide\",\"line\":[[0,0],[0,9]],\"finish\":9}"), "wrong kind"},
        {withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0],[0,9]]}"), "missing"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TrackSet::parse(c.text, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // The same builder with a good third track must be accepted; otherwise the refusals above
    // could all come from the text that surrounds the track.
    EXPECT_TRUE(TrackSet::parse(withTrack("{\"level\":3,\"width\":14,\"line\":[[0,0],[0,9]],\"finish\":9}"), &error))
        << error;
}

TEST(TrackSetTest, EveryShippedTrackHasRespawnMarksFromItsSpawnAboutEveryHundredMetresClearOfItsGates) {
    for (const char* env : {"snow", "jungle", "desert"}) {
        std::string error;
        const auto set = TrackSet::load(TrackSet::fileFor(env), &error);
        ASSERT_TRUE(set) << error;
        for (const Track& t : set->tracks) {
            SCOPED_TRACE(std::string(env) + " level " + std::to_string(t.level));
            const std::vector<float> marks = t.respawnMarks();
            // Fatal because front() and back() are read below and need a list that is not empty.
            ASSERT_GE(marks.size(), 4u);
            EXPECT_FLOAT_EQ(marks.front(), Track::kSpawnAt);
            for (std::size_t i = 1; i < marks.size(); ++i) {
                // A mark may move to stay clear of a gate, so the gaps vary around 100 m; the band
                // allows 30 m either way.
                EXPECT_GT(marks[i] - marks[i - 1], 70.0f);
                EXPECT_LE(marks[i] - marks[i - 1], 130.0f);
            }
            // No gap longer than about a hundred metres is left before the finish.
            EXPECT_LT(t.finish - marks.back(), 130.0f);
            // Begins at 1 because the first mark is fixed at the spawn distance and is not held to
            // the clearance.
            for (std::size_t i = 1; i < marks.size(); ++i) {
                for (const std::vector<float>* gates : {&t.flags, &t.checkpoints, &t.pickups})
                    for (float g : *gates) EXPECT_GE(std::abs(g - marks[i]), Track::kRespawnClearance) << marks[i];
                EXPECT_LT(marks[i], t.finish - Track::kRespawnClearance);
            }
        }
    }
}

TEST(TrackSetTest, RespawnMarksListedInTheDataReplaceTheGeneratedOnes) {
    Track t;
    t.line = {{0, 0}, {0, 400}};
    t.finish = 400;
    // The expected marks fit steps of 100 m from 4: 4, 104, 204, 304. The flags at 104 and 300
    // push the second and fourth back to 8 m before the flag, 96 and 292. The third stays at 204,
    // so a move is not passed on to the next mark.
    t.flags = {104, 300};
    t.measure();
    // Generated: the one that would fall on the flag at 104 moves back clear of it.
    EXPECT_EQ(t.respawnMarks(), (std::vector<float>{4, 96, 204, 292}));
    // Listed out of order on purpose: they come back sorted, and none of the generated marks is
    // mixed in.
    t.respawns = {250, 10};
    EXPECT_EQ(t.respawnMarks(), (std::vector<float>{10, 250}));
}

}  // namespace
