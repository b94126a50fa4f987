// The limits of a car's definition values: a value far beyond any car (a mass of 1e8 kg, a
// spring of 1e9 N/m, a negative brake torque) makes a model that explodes or stands frozen,
// and a quantity the models divide by (a mass, an inertia, a fade range, a temperature in
// kelvin) that is not above 0 makes one of no numbers. Such a definition is refused with one
// message naming the file, the line, the key and the value. Plausible extremes (springs to
// 1e8 N/m, a mass of 1e6 kg) stay accepted, and a key a file may leave out where 0 means none
// (an engine or clutch inertia) is checked only where the file gives it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class FileLine;

namespace qorv
{

struct VehicleLoadData;
struct VehicleSetup;

// Where a file gave a key: the line (from 1) of the occurrence-th line that gave key in
// section (occurrence -1: the last; the engine file has no sections, "" stands for it); 0 when
// the file leaves the key out.
using KeyLine = std::function<int32_t(const char* section, const char* key, int32_t occurrence)>;

// How a value of a car's files is reported when it refuses the car: "<file>: line <n>: <what>",
// without "line <n>: " when line is 0, and what alone without a file.
std::string DefinitionReport(const std::string& file, int32_t line, const std::string& what);
// "<key>=<value> must be above <low> and below <high>": the rule of a quantity the models
// divide by.
std::string NotAboveText(const char* key, double value, double low, double high);
// The same rule for a value a reader took from line: when value does not lie in (low, high)
// and fault holds no report yet, fault becomes the report naming line's file and number.
void NoteNotAbove(const FileLine& line, std::string& fault, const char* key, double value, double low,
                  double high);

// "" when every value lies within its limits; otherwise the message for the first that does not.
std::string FindValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup, const char* file,
                                  const KeyLine& lineOf);
// The same for the values the engine file engineFile gave (engine speeds named in rpm as the
// file gives them): a torque point, inertia, idle, launch or rev-limit speed, life or fuel
// use beyond any engine, or a torque curve whose speeds do not rise.
std::string FindEngineValueBeyondLimits(const VehicleLoadData& load, const VehicleSetup& setup,
                                        const char* engineFile, const KeyLine& lineOf);

} // namespace qorv
