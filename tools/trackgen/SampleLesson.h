// The sample circuit's driving-school lessons: "01_StartStraight" along the circuit's centre line
// from the start line, and "02_FirstCorner" from further on into the first corner; each a lesson file
// (settings and the ghost line) and the instructor's replay of a car driving that line. Then the
// school's archive with the goal post and the pictures the lessons' info texts show, and the
// circuit's driver-duel challenge.
#pragma once

#include "tools/trackgen/SampleScene.h"

#include <string>
#include <vector>

namespace tools
{

inline constexpr const char* kSampleLessonFolder = "GameData/DrivingSchool/Eastmoor/";
inline constexpr const char* kSampleSchoolArchive = "GameData/DrivingSchool/DrivingSchool.qvf";

// The lesson's line: this many centre-line points from the start line, driven at this speed.
inline constexpr int32_t kSampleLessonPoints = 100;
inline constexpr float kSampleLessonSpeed = 25.0f;

// The sample circuit's driver duel: the challenge ghost, a car driving the circuit's centre line
// round one lap at kSampleDuelSpeed, and the records database's entry that stretches it to
// kSampleDuelRecord seconds.
inline constexpr const char* kSampleDuelFolder = "GameData/DriverDuel/";
inline constexpr float kSampleDuelSpeed = 30.0f;
inline constexpr float kSampleDuelRecord = 110.0f;
inline constexpr const char* kSampleDuelHolder = "Lena Brandt";
std::vector<SampleFile> MakeSampleDuelFiles(const SampleCircuit& circuit, const std::string& workFolder);

// The lessons' files and the archive; the replay is recorded through workFolder (its temporary file and its copy),
// with the circuit's height tree built in gHTree. Empty bytes for the replay when its recording
// fails.
std::vector<SampleFile> MakeSampleLessonFiles(const SampleCircuit& circuit, const std::string& workFolder);

} // namespace tools
