// The sample circuit's AI file, Eastmoor Park's AIW, written from the circuit's centre line so
// that its waypoints lie on the ground the track generator makes: a closed loop of waypoints
// 30 m apart with dry and wet driving lines and groove values, the pit lane bound to the loop at
// both ends, pit-box approaches, a starting grid for a full field with a gap, teleport spots,
// a pit box and three garages for each team, and the safety car's box and garage at the lane's end.
#pragma once

#include "app/slots/SlotLimits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// One line of the centre line file: branch 0 the circuit from the start line, 1 the pit lane
// from its entry; metres; left and right the drivable width each side of travel.
struct CentreLinePoint
{
    int32_t branch = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double left = 0.0;
    double right = 0.0;
};

class SampleAIW
{
public:
    static constexpr const char* kAIWFile = "content/GameData/Locations/Eastmoor/2006_Eastmoor.AIW";
    // Teams with a pit box and three garages: enough garages for a full field of 104 cars.
    // The first kSpaciousTeams boxes lie 20 m apart, the rest closer, further down the lane.
    static constexpr int32_t kTeams = 35;
    static constexpr int32_t kSpaciousTeams = 12;
    // The safety car's box and its one garage (spot 0) follow the last team's, nearest the
    // lane's exit: under a caution it waits there for the field and drives out ahead of it.
    static constexpr int32_t kSafetyCarTeam = qorv::kAuxiliaryGarage;
    // Grid spots the file places, one for each car of a full field; spot kGridGap is left for
    // the game to fill in.
    static constexpr int32_t kGridSpots = 104;
    static constexpr int32_t kGridGap = 5;
    // The spots a rolling start's cars are placed on.
    static constexpr int32_t kTeleportSpots = 12;

    // Reads the centre line file's text ('#' comments, then "branch x y z left right" lines);
    // false when a line does not read.
    bool ReadCentreLine(const std::string& text);
    // The AIW file's text.
    std::string Write() const;

private:
    struct Station
    {
        double x, y, z;
        // Unit vector to the right of travel (the waypoints' lateral vector).
        double px, pz;
        double left, right;
        // Distance along the branch from its first point.
        double s;
    };

    std::vector<Station> Stations(int32_t branch, bool closed) const;

    std::vector<CentreLinePoint> mPoints;
};

} // namespace tools
